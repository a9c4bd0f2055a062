/*
 * Shows the startup list as headed cards under filter chips, with row widgets only for the part
 * near the view. A new list or filter runs showGroups, which works out each row's height and place
 * without widgets; placeRows then makes, reuses or retires rows to match the scroll position. The
 * two share `groups_`, `places_` and `made_`, and the places must be rebuilt before rows are put
 * in them. A click writes the choice to the model, and the mirrored selection brings it back to
 * showChosen. Once rows have moved, reportFrames passes on where the visible ones are.
 */
#include "Tarvik/screens/startup/startup_column.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

#include "CrandleUI/card.h"
#include "CrandleUI/chip_picker.h"
#include "CrandleUI/hairline.h"
#include "CrandleUI/logic/row_offsets.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/selectable_list.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/screens/items/card_slot.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/retire.h"
#include "Tarvik/screens/items/unopened_line.h"
#include "Tarvik/screens/logic/startup_screen.h"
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

// The id is the filter's raw text, which lets the picker's callback turn a chosen id back into a
// filter.
std::vector<crandle::ui::ChipPicker::Option> chipOptions(const StartupList& list) {
  std::vector<crandle::ui::ChipPicker::Option> options;
  for (const auto& [filter, label] : filterChips(list)) {
    options.push_back({std::string(base::rawText(filter)), qText(label)});
  }
  return options;
}

// Order and length count too. Labels carry the counts, so a single changed count makes the lists
// differ.
bool sameLabels(const std::vector<crandle::ui::ChipPicker::Option>& a,
                const std::vector<crandle::ui::ChipPicker::Option>& b) {
  return std::ranges::equal(
      a, b, [](const auto& x, const auto& y) { return x.id == y.id && x.label == y.label; });
}

// Stands in one shared empty list when the model has none, so callers need no null case. Otherwise
// the reference points into the model: use it at once and do not keep it past a change of the
// list.
const StartupList& listOf(const ScreensModel& model) {
  static const StartupList none{};
  return model.startup->has_value() ? **model.startup : none;
}

}  // namespace

// A heading and the card of its rows; the card is as tall as all its rows, which are made only
// near the screen.
struct StartupColumn::Group {
  // Identifies the group when the list is rebuilt: a new group with the same `when` takes over the
  // old heading and card.
  StartupList::When when;
  // Heading and card belong to their parent widget, not to this struct. Dropping a Group deletes
  // neither, so showGroups retires them itself.
  crandle::ui::SectionLabel* heading;
  crandle::ui::Card* card;
  // Index i here is row i in `offsets`; the two are always replaced together.
  std::vector<StartupEntry> entries;
  // Each row's place in the card, counting the hairline above it.
  crandle::ui::RowOffsets offsets;
};

StartupColumn::StartupColumn(std::shared_ptr<ScreensModel> model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      frames_(model->motion),
      selection_(std::make_unique<PublishedMirror<crandle::ListSelection<std::string>>>(
          model->rows, [this] { showChosen(); })),
      focused_(std::make_shared<crandle::ui::Observed<bool>>(false)) {
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kColumnColumnGap);
  // Starts empty; showChips puts the first picker in when showList runs at the end of this
  // constructor.
  chips_ = new CardSlot;
  column->addWidget(chips_);
  unopened_ = new UnopenedLine(model);
  column->addWidget(unopened_);

  content_ = new QWidget;
  stack_ = new QVBoxLayout(content_);
  stack_->setContentsMargins(0, 0, 0, kColumnListBottom);
  stack_->setSpacing(kColumnListGap);
  scroll_ = clearScroll(content_);
  content_->installEventFilter(this);
  selectable_ = crandle::ui::selectableList<std::string>(
      scroll_, selection_->observed(), focused_, [](const std::string&) { return true; },
      std::nullopt, std::nullopt, std::nullopt, crandle::ui::ListLayout::column());
  column->addWidget(selectable_, 1);
  // Rows are placed before frames are reported, so that the report covers rows that have just come
  // into view.
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    placeRows();
    reportFrames();
  });

  // Made after the list takes the focus of the view's pieces: the footer's button keeps its own.
  none_ = new QWidget;
  auto* noneLine = new QVBoxLayout(none_);
  noneLine->setContentsMargins(0, kColumnNoneAbove, 0, 0);
  noneLine->addWidget(
      new crandle::ui::PlainText(qText(Words::noneMatch()), Fonts::body13, Ink::secondary(), 0));
  // Takes index 0 of the stack for good, shown or hidden. The groups go in from index 1, ahead of
  // the footer and the stretch.
  stack_->addWidget(none_);
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(kColumnFooterSide, kColumnFooterAbove, kColumnFooterSide, 0);
  footer->setSpacing(kColumnListGap);
  footer->addWidget(new crandle::ui::PlainText(qText(Words::loginItemsElsewhere()),
                                               Fonts::captionText, Ink::tertiary(), 0),
                    1);
  // Offered only where the Mac's own Login Items can be opened.
  if (model->system.mac.openLoginItems) {
    auto* open = new crandle::ui::PillButton(qText(Words::openLoginItems()), false, false);
    connect(open, &QAbstractButton::clicked, this, [this] {
      auto held = model_.lock();
      if (held) held->openLoginItems();
    });
    footer->addWidget(open, 0, Qt::AlignTop);
  }
  stack_->addLayout(footer);
  stack_->addStretch(1);

  observations_.push_back(model->startup.observe([this](const auto&) { showList(); }));
  // A new filter does not go through showList, so the measured heights are kept.
  observations_.push_back(model->filter.observe([this](const auto&) { showFilter(); }));
  observations_.push_back(model->motion->arriving.observe([this](const auto&) { showArriving(); }));
  // Comes last because it needs the slot, the scroll view, the stack and the empty note made
  // above.
  showList();
}

StartupColumn::~StartupColumn() {
  // The pieces go after this: what they still send reaches nothing of the column.
  content_->removeEventFilter(this);
  disconnect(scroll_->verticalScrollBar(), nullptr, this, nullptr);
}

// There must be a picker in the slot. The cast holds because showChips is what fills the slot, and
// it puts in nothing but a ChipPicker.
crandle::ui::ChipPicker& StartupColumn::chips() const {
  return *static_cast<crandle::ui::ChipPicker*>(chips_->card());
}

QWidget& StartupColumn::list() const { return *selectable_; }

// Null does not mean that the id is not listed: a row too far from the view has no widget either.
StartupRow* StartupColumn::row(const std::string& id) const {
  const auto found = made_.find(id);
  return found == made_.end() ? nullptr : found->second.row;
}

// Comes in the order of the ids, not in the order on screen, and holds only the rows that have
// widgets now.
std::vector<StartupRow*> StartupColumn::rows() const {
  std::vector<StartupRow*> all;
  for (const auto& [id, made] : made_) all.push_back(made.row);
  return all;
}

void StartupColumn::showList() {
  // An entry may keep its id and still have new texts, so heights measured for the old list cannot
  // be reused.
  heights_.clear();
  showChips();
  showGroups();
  // The rows that stay show their entries as the new list has them.
  if (auto model = model_.lock()) {
    const StartupList& list = listOf(*model);
    for (auto& [id, made] : made_) {
      // The lookup cannot fail: showGroups has just placed rows again, and it leaves in `made_`
      // only ids that it also put in `places_`.
      const auto [group, index] = places_.at(id);
      made.row->setEntry(list, groups_[group]->entries[index], chooser(id));
    }
  }
  // A row that left with the list keeps its frame a turn longer, for a flight leaving it.
  reportFrames(this);
}

void StartupColumn::showFilter() {
  auto model = model_.lock();
  if (!model) return;
  const std::string selection(base::rawText(*model->filter));
  if (chips_->card() != nullptr && chips().selection() != selection)
    chips().setSelection(selection);
  showGroups();
  reportFrames();
}

// Keeps the picker while its labels are the same and just moves the selection. If one count goes
// from 3 to 4, the whole picker is replaced.
void StartupColumn::showChips() {
  auto model = model_.lock();
  if (!model) return;
  std::vector<crandle::ui::ChipPicker::Option> options = chipOptions(listOf(*model));
  const std::string selection(base::rawText(*model->filter));
  if (chips_->card() != nullptr && sameLabels(chips().options(), options)) {
    if (chips().selection() != selection) chips().setSelection(selection);
    return;
  }
  // The counts are fixed in a picker's labels: new counts take a new picker.
  auto* chips =
      new crandle::ui::ChipPicker(qText(Words::area(Area::startup)), std::move(options), selection);
  // Only tells the model. The chip's effect on the list comes back through the filter's
  // observation, and an id that names no filter is ignored.
  chips->onSelect([this](const std::string& id) {
    auto held = model_.lock();
    const auto chosen = base::caseNamed<Filter>(id);
    if (held && chosen) held->setFilter(*chosen);
  });
  chips_->replace(chips);
}

// Rebuilds the cards for the current list and filter, reusing the heading and card of each group
// that stays. Widgets leave the stack first and go back in at their new places; old groups that
// were not taken over are hidden now and retired at the end.
void StartupColumn::showGroups() {
  auto model = model_.lock();
  if (!model) return;
  const StartupList& list = listOf(*model);
  std::vector<StartupList::Group> groups = list.groups(*model->filter);
  std::vector<std::unique_ptr<Group>> old = std::move(groups_);
  groups_.clear();
  places_.clear();
  for (const auto& group : old) {
    stack_->removeWidget(group->heading);
    stack_->removeWidget(group->card);
  }
  // Rows go by entry id: should entries share one, the first listed stands for them all.
  std::unordered_set<std::string> shown;
  for (StartupList::Group& from : groups) {
    // The set spans all groups. Ids a, b in one group and a in the next leave the second group
    // empty, and it is then skipped. Unique ids matter below, as places and row widgets are both
    // kept by id.
    std::erase_if(from.entries,
                  [&](const StartupEntry& entry) { return !shown.insert(entry.id()).second; });
    if (from.entries.empty()) continue;
    // A group already taken over is null in `old`, hence the test of `g` before it is read.
    const auto kept =
        std::ranges::find_if(old, [&](const auto& g) { return g && g->when == from.when; });
    std::unique_ptr<Group> group;
    if (kept != old.end()) {
      group = std::move(*kept);
    } else {
      group = std::make_unique<Group>();
      group->when = from.when;
      group->heading = new crandle::ui::SectionLabel(qText(groupHeading(from.when)));
      group->heading->setContentsMargins(kColumnHeadingLead, kColumnHeadingAbove, 0, 0);
      group->card = new crandle::ui::Card(crandle::ui::Radius::card);
    }
    // The empty note has index 0 and each group takes two places: the first goes in at 1 and 2,
    // the second at 3 and 4.
    const int at = 1 + 2 * static_cast<int>(groups_.size());
    stack_->insertWidget(at, group->heading);
    stack_->insertWidget(at + 1, group->card);
    // Shown now, not on a later turn as a widget added to a shown layout would be.
    group->heading->show();
    group->card->show();
    group->entries = std::move(from.entries);
    std::vector<int> heights;
    heights.reserve(group->entries.size());
    for (std::size_t i = 0; i < group->entries.size(); ++i) {
      const StartupEntry& entry = group->entries[i];
      std::string id = entry.id();
      // Measured once per id and list, so switching between filters measures only entries not seen
      // before.
      auto height = heights_.find(id);
      if (height == heights_.end()) height = heights_.emplace(id, measure_.of(list, entry)).first;
      heights.push_back(height->second);
      // The group is not yet in `groups_`, so the current size is the index it is about to get.
      places_[std::move(id)] = {groups_.size(), i};
    }
    // Each row but the first counts one pixel more for its hairline. Heights of 40 and 52 become
    // 40 and 53: the second row starts at 40 and the card is 93 tall.
    group->offsets = crandle::ui::RowOffsets::varying(
        static_cast<int>(heights.size()),
        [&](int row) { return heights[static_cast<std::size_t>(row)] + (row > 0 ? 1 : 0); });
    group->card->setFixedHeight(static_cast<int>(group->offsets.total()));
    groups_.push_back(std::move(group));
  }
  // Groups the filter no longer shows leave once their rows are handed on.
  std::vector<QWidget*> leaving;
  for (const auto& group : old) {
    if (!group) continue;
    for (QWidget* widget :
         {static_cast<QWidget*>(group->heading), static_cast<QWidget*>(group->card)}) {
      widget->hide();
      leaving.push_back(widget);
    }
  }
  none_->setVisible(groups_.empty());
  // Must come before placeRows, which reads the card positions and the content height that this
  // settles.
  refit();
  placeRows();
  // Last on purpose: rows are children of their cards, so those still wanted must have moved to a
  // new card before the old one goes.
  for (QWidget* widget : leaving) retire(widget);
}

void StartupColumn::refit() {
  // The scroll view fits its content only on a layout request of its own, which the content's
  // never reaches: the content is laid out now and the view refitted by hand.
  stack_->activate();
  // Called for its effect, not its value: QScrollArea fits the content and its scroll bars again
  // on each call, even when the setting does not change.
  scroll_->setWidgetResizable(true);
}

// Gives widgets to the rows within one view's height above and below what is shown. A row still
// wanted keeps its widget, a widget no longer wanted is given to a row that has none, and the rest
// are retired.
void StartupColumn::placeRows() {
  auto model = model_.lock();
  if (!model) return;
  const StartupList& list = listOf(*model);
  // While the view refits, the content may already have its new height and the scroll bar
  // still its old value: the rows wanted are those the view will show once it is clamped.
  const int top = std::clamp(scroll_->verticalScrollBar()->value(), 0,
                             std::max(0, content_->height() - scroll_->viewport()->height()));
  // The least reach still gives some rows while the view has little or no height. With a reach of
  // 600 and the top at 1000, rows from 400 to 2200 are wanted.
  const int view = std::max(scroll_->viewport()->height(), kLeastReach);
  const int from = top - view;
  const int to = top + 2 * view;
  std::vector<std::pair<std::size_t, std::size_t>> wanted;
  std::unordered_set<std::string> wantedIds;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const Group& group = *groups_[g];
    const int cardTop = group.card->y();
    const int last = static_cast<int>(group.offsets.total()) - 1;
    // Turns the reach into positions within this card, cut to its first and last pixel. A card
    // wholly outside it gets `low` above `high` and is skipped.
    const int low = std::max(0, from - cardTop);
    const int high = std::min(last, to - cardTop);
    if (low > high) continue;
    const int first = group.offsets.rowAt(low);
    const int end = group.offsets.rowAt(high) + 1;
    for (int i = std::max(first, 0); i < end; ++i) {
      wanted.emplace_back(g, static_cast<std::size_t>(i));
      wantedIds.insert(group.entries[static_cast<std::size_t>(i)].id());
    }
  }
  std::map<std::string, Made> kept;
  std::vector<Made> spare;
  for (auto& [id, made] : made_) {
    if (wantedIds.contains(id)) {
      kept.emplace(id, made);
    } else {
      spare.push_back(made);
    }
  }
  std::map<std::string, Made> placed;
  for (const auto& [g, i] : wanted) {
    const Group& group = *groups_[g];
    const StartupEntry& entry = group.entries[i];
    std::string id = entry.id();
    Made made{};
    if (const auto found = kept.find(id); found != kept.end()) {
      // The entry is not set again here; after a new list showList does that for the rows that
      // stay.
      made = found->second;
    } else if (!spare.empty()) {
      // A row scrolled away shows the one coming near.
      made = spare.back();
      spare.pop_back();
      // The click handler carries the id of its row, so a reused row needs a new one along with
      // its entry.
      made.row->setEntry(list, entry, chooser(id));
    } else {
      made = makeRow(group, i);
    }
    place(group, i, made);
    placed.emplace(std::move(id), made);
  }
  for (const Made& made : spare) {
    retire(made.row);
    retire(made.hairline);
  }
  made_ = std::move(placed);
}

// The new row has no parent, position or hairline yet; place must follow to give it these. The
// model is not tested, because placeRows holds it during the call.
StartupColumn::Made StartupColumn::makeRow(const Group& group, std::size_t index) {
  auto model = model_.lock();
  const StartupEntry& entry = group.entries[index];
  auto* row = new StartupRow(listOf(*model), entry, false, chooser(entry.id()));
  row->showIcons(model);
  return Made{row, nullptr};
}

// Puts the hairline on the first pixel of the row's span and the row below it. A second row at 40
// with a span of 53 gets its line at 40 and itself at 41, 52 tall. Like makeRow, it relies on the
// caller to hold the model.
void StartupColumn::place(const Group& group, std::size_t index, Made& made) {
  auto model = model_.lock();
  QWidget* card = group.card;
  const int row = static_cast<int>(index);
  const int top = static_cast<int>(group.offsets.top(row));
  const int height = static_cast<int>(group.offsets.height(row));
  if (row == 0) {
    // A reused widget may bring a hairline from its former place, which the first row of a card
    // must not have.
    retire(made.hairline);
    made.hairline = nullptr;
  } else {
    if (made.hairline == nullptr) made.hairline = new crandle::ui::Hairline(kHairlineInset);
    if (made.hairline->parentWidget() != card) made.hairline->setParent(card);
    made.hairline->setGeometry(0, top, card->width(), 1);
    made.hairline->show();
  }
  const int line = row == 0 ? 0 : 1;
  if (made.row->parentWidget() != card) made.row->setParent(card);
  made.row->setGeometry(0, top + line, card->width(), height - line);
  // Chosen state and visibility are set each time, since a reused widget still has those of its
  // former entry. The `show` is needed as well, because Qt hides a widget when its parent changes.
  made.row->setChosen(model->rows->current() == made.row->id());
  made.row->setVisibleFace(!model->motion->arriving->contains(made.row->id()));
  made.row->show();
}

// Changes a copy of the selection and sets it back, so the model's observers hear of it. The focus
// then goes to the list, which lets the keyboard carry on from there.
std::function<void()> StartupColumn::chooser(const std::string& id) {
  return [this, id] {
    auto held = model_.lock();
    if (!held) return;
    crandle::ListSelection<std::string> rows = *held->rows;
    rows.set(id);
    held->rows.set(std::move(rows));
    selectable_->setFocus(Qt::MouseFocusReason);
  };
}

// Works from the offsets, so it also answers for a row without a widget. The rectangle is in the
// content's coordinates and leaves out the hairline: with a card at 300, that second row is at
// 341. An id not shown gives an empty one.
QRect StartupColumn::rowRect(const std::string& id) const {
  const auto found = places_.find(id);
  if (found == places_.end()) return {};
  const Group& group = *groups_[found->second.first];
  const int row = static_cast<int>(found->second.second);
  const int line = row == 0 ? 0 : 1;
  return QRect(0, group.card->y() + static_cast<int>(group.offsets.top(row)) + line,
               group.card->width(), static_cast<int>(group.offsets.height(row)) - line);
}

void StartupColumn::showChosen() {
  auto model = model_.lock();
  if (!model) return;
  const std::optional<std::string>& current = model->rows->current();
  // Only rows with widgets are marked here. If the chosen one is far away, the scrolling below
  // makes placeRows create it, already marked.
  for (const auto& [id, made] : made_) made.row->setChosen(current == id);
  if (!current) return;
  QRect shown = rowRect(*current);
  // The chosen entry may be hidden by the filter; the view then stays where it is.
  if (shown.isEmpty()) return;
  // The first row of a group is shown with its heading above it.
  const auto& [group, row] = places_.at(*current);
  if (row == 0) shown.setTop(groups_[group]->heading->y());
  // As the scroll view shows a child: the least scroll that shows all of it.
  QScrollBar* bar = scroll_->verticalScrollBar();
  const int view = scroll_->viewport()->height();
  if (shown.height() > view) {
    // No scroll can show all of something taller than the view, so its middle is centred.
    bar->setValue(shown.center().y() - view / 2);
  } else if (shown.bottom() >= bar->value() + view) {
    // The bottom of a QRect is its last pixel, hence the 1. A row from 480 to 531 in a view of 500
    // scrolls to 32, which shows 32 to 531.
    bar->setValue(shown.bottom() - view + 1);
  } else if (shown.top() < bar->value()) {
    bar->setValue(shown.top());
  }
}

// Updates the rows that have widgets; place makes the same test for those that get one later.
void StartupColumn::showArriving() {
  auto model = model_.lock();
  if (!model) return;
  for (const auto& [id, made] : made_)
    made.row->setVisibleFace(!model->motion->arriving->contains(id));
}

// Rows are made well beyond the view, so each is checked against the viewport and only those at
// least partly in it are reported. Nothing is reported while the column is hidden.
void StartupColumn::reportFrames(const QObject* later) {
  if (!isVisible()) return;
  const QWidget* viewport = scroll_->viewport();
  std::vector<std::pair<std::string, const QWidget*>> shown;
  for (const auto& [id, made] : made_) {
    const QRect frame(made.row->mapTo(viewport, QPoint(0, 0)), made.row->size());
    if (frame.intersects(viewport->rect())) shown.emplace_back(id, made.row);
  }
  frames_.report(shown, later);
}

bool StartupColumn::eventFilter(QObject* watched, QEvent* event) {
  // The content laid out again moves the cards: the rows near the screen follow.
  if (watched == content_ &&
      (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
    placeRows();
  }
  return QWidget::eventFilter(watched, event);
}

bool StartupColumn::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The base class handles the event first, so the frames are read after it has taken effect.
  if (movesRows(event->type())) reportFrames();
  return handled;
}

}  // namespace tarvik::screens
