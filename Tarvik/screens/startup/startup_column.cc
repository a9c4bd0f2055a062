#include "Tarvik/screens/startup/startup_column.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "CrandleUI/glass.h"
#include "CrandleUI/hairline.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/selectable_list.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/row_frames.h"
#include "Tarvik/screens/logic/startup_screen.h"
#include "Tarvik/screens/startup/startup_row.h"
#include "TarvikCore/text/words.h"
#include "base/enum_table.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;
using Filter = StartupList::Filter;

constexpr int kColumnColumnGap = 12;
constexpr int kColumnListGap = 8;
constexpr int kColumnListBottom = 12;
constexpr int kColumnNoneAbove = 16;
constexpr int kColumnHeadingAbove = 8;
constexpr int kColumnHeadingLead = 4;
constexpr int kColumnFooterAbove = 8;
constexpr int kColumnFooterSide = 4;

std::vector<crandle::ui::ChipPicker::Option> chipOptions(const StartupList& list) {
  std::vector<crandle::ui::ChipPicker::Option> options;
  for (const auto& [filter, label] : filterChips(list)) {
    options.push_back({std::string(base::rawText(filter)), qText(label)});
  }
  return options;
}

}  // namespace

StartupColumn::StartupColumn(std::shared_ptr<TarvikModel> model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      selection_(std::make_unique<PublishedMirror<crandle::ListSelection<std::string>>>(
          model->rows, [this] { showChosen(); })),
      focused_(std::make_shared<crandle::ui::Observed<bool>>(false)) {
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kColumnColumnGap);

  scroll_ = clearScroll(new QWidget);
  selectable_ = crandle::ui::selectableList<std::string>(
      scroll_, selection_->observed(), focused_, [](const std::string&) { return true; },
      std::nullopt, std::nullopt, std::nullopt, crandle::ui::ListLayout::column());
  column->addWidget(selectable_, 1);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { reportFrames(); });

  observations_.push_back(model->startup.observe([this](const auto&) { rebuild(); }));
  observations_.push_back(model->filter.observe([this](const auto&) { rebuild(); }));
  observations_.push_back(model->motion->arriving.observe([this](const auto&) { showArriving(); }));
  rebuild();
}

StartupColumn::~StartupColumn() { forgetFrames(); }

QWidget& StartupColumn::list() const { return *selectable_; }

StartupRow* StartupColumn::row(const std::string& id) const {
  const auto found = rows_.find(id);
  return found == rows_.end() ? nullptr : found->second;
}

std::vector<StartupRow*> StartupColumn::rows() const {
  std::vector<StartupRow*> all;
  for (const auto& [id, row] : rows_) all.push_back(row);
  return all;
}

void StartupColumn::rebuild() {
  auto model = model_.lock();
  if (!model) return;
  forgetFrames();
  rows_.clear();
  const StartupList list = model->startup->value_or(StartupList{});
  const Filter filter = *model->filter;

  auto* content = new QWidget;
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, kColumnListBottom);
  stack->setSpacing(kColumnListGap);
  const std::optional<std::string>& current = model->rows->current();
  const auto groups = list.groups(filter);
  if (groups.empty()) {
    stack->addSpacing(kColumnNoneAbove);
    stack->addWidget(
        new crandle::ui::PlainText(qText(Words::noneMatch()), Fonts::body13, Ink::secondary(), 0));
  }
  for (const StartupList::Group& group : groups) {
    auto* heading = new crandle::ui::SectionLabel(qText(groupHeading(group.when)));
    heading->setContentsMargins(kColumnHeadingLead, kColumnHeadingAbove, 0, 0);
    stack->addWidget(heading);
    auto* card = new crandle::ui::Card(crandle::ui::Radius::card);
    auto* rowsLayout = new QVBoxLayout(card);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    for (const StartupEntry& entry : group.entries) {
      if (rowsLayout->count() > 0) rowsLayout->addWidget(new crandle::ui::Hairline(kHairlineInset));
      const std::string id = entry.id();
      auto* row = new StartupRow(list, entry, current == id, [this, id] {
        auto held = model_.lock();
        if (!held) return;
        crandle::ListSelection<std::string> rows = *held->rows;
        rows.set(id);
        held->rows.set(std::move(rows));
        selectable_->setFocus(Qt::MouseFocusReason);
      });
      rowsLayout->addWidget(row);
      rows_[id] = row;
    }
    stack->addWidget(card);
  }
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(kColumnFooterSide, kColumnFooterAbove, kColumnFooterSide, 0);
  footer->setSpacing(kColumnListGap);
  footer->addWidget(new crandle::ui::PlainText(qText(Words::loginItemsElsewhere()),
                                               Fonts::captionText, Ink::tertiary(), 0),
                    1);
  auto* open = new crandle::ui::PillButton(qText(Words::openLoginItems()), false, false);
  connect(open, &QAbstractButton::clicked, this, [this] {
    auto held = model_.lock();
    if (held && held->system.mac.openLoginItems) held->system.mac.openLoginItems();
  });
  footer->addWidget(open, 0, Qt::AlignTop);
  stack->addLayout(footer);
  stack->addStretch(1);

  // The chips' counts follow the list.
  auto* chips = new crandle::ui::ChipPicker(qText(Words::area(Area::startup)), chipOptions(list),
                                            std::string(base::rawText(filter)));
  chips->onSelect([this](const std::string& id) {
    auto held = model_.lock();
    const auto chosen = base::caseNamed<Filter>(id);
    if (held && chosen) held->setFilter(*chosen);
  });
  if (chips_ == nullptr) {
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, chips);
  } else {
    delete layout()->replaceWidget(chips_, chips);
    delete chips_;
  }
  chips_ = chips;

  const int offset = scroll_->verticalScrollBar()->value();
  delete scroll_->takeWidget();
  scroll_->setWidget(content);
  content->setAutoFillBackground(false);  // setWidget turns it on
  scroll_->verticalScrollBar()->setValue(offset);
  showArriving();
  reportFrames();
}

void StartupColumn::showChosen() {
  auto model = model_.lock();
  if (!model) return;
  const std::optional<std::string>& current = model->rows->current();
  for (const auto& [id, row] : rows_) row->setChosen(current == id);
  if (current) {
    if (StartupRow* chosen = row(*current)) scroll_->ensureWidgetVisible(chosen, 0, 0);
  }
}

void StartupColumn::showArriving() {
  auto model = model_.lock();
  if (!model) return;
  for (const auto& [id, row] : rows_) row->setVisibleFace(!model->motion->arriving->contains(id));
}

void StartupColumn::reportFrames() {
  auto model = model_.lock();
  if (!model || !isVisible()) return;
  const QWidget* space = mainSpaceOf(this);
  const QRect viewport(scroll_->viewport()->mapTo(space, QPoint(0, 0)),
                       scroll_->viewport()->size());
  for (const auto& [id, row] : rows_) {
    const QRect frame(row->mapTo(space, QPoint(0, 0)), row->size());
    if (frame.intersects(viewport)) {
      model->motion->rowFrames[id] = crandle::ui::WindowRect{
          double(frame.x()), double(frame.y()), double(frame.width()), double(frame.height())};
    } else {
      model->motion->rowFrames.erase(id);
    }
  }
}

void StartupColumn::forgetFrames() {
  auto model = model_.lock();
  if (!model) return;
  for (const auto& [id, row] : rows_) model->motion->rowFrames.erase(id);
}

bool StartupColumn::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (movesRows(event->type())) reportFrames();
  return handled;
}

}  // namespace tarvik::screens
