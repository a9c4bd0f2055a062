/*
 * Lays out one startup list as a card of clickable rows and turns clicks into changes of the
 * startup model. The constructor does all the building: weekLook picks the rows and the footer,
 * weekRow makes each row, and without rows a single text fills the card. Nothing here observes the
 * model, so a newer list needs a new widget. The rows and the footer's button all end in open(),
 * with or without an entry's id.
 */
#include "Tarvik/screens/status/new_this_week.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "CrandleUI/focus_ring.h"
#include "CrandleUI/hairline.h"
#include "CrandleUI/plain_text.h"
#include "Tarvik/model/areas/startup_model.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/level_badge.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/item_looks.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "Tarvik/screens/logic/startup_screen.h"
#include "Tarvik/screens/logic/status_screen.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

// One width for each date, so the names share a left edge however long the date is.
constexpr int kDateWidth = 44;
// The line says how the item starts as well, in a card narrower than the Startup list at the
// least window width: it wraps onto more lines than a Startup row's before it is cut.
constexpr int kItemLineLines = 4;

// A button with no face of its own: its children draw it, and a click anywhere on it counts;
// the keyboard's focus rings it.
class PlainRow final : public QAbstractButton {
 public:
  PlainRow() {
    setCursor(Qt::PointingHandCursor);
    // As high as its texts wrap at its width.
    QSizePolicy grows(QSizePolicy::Preferred, QSizePolicy::Preferred);
    grows.setHeightForWidth(true);
    setSizePolicy(grows);
  }

 protected:
  // QAbstractButton leaves this pure virtual, so it has to be here even though the children draw
  // everything but the ring.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    ring_.paint(painter, QRectF(rect()), crandle::ui::Radius::chip);
  }
  // Without a layout the size is invalid, which Qt takes as no recommendation.
  QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

 private:
  crandle::ui::FocusRing ring_{this};
};

QAbstractButton* weekRow(const StartupList& list, const StartupEntry& entry) {
  auto* row = new PlainRow;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 7, 16, 7);
  line->setSpacing(12);
  auto* date = wrappedText(rowDate(list, entry), Fonts::captionText, Ink::tertiary(), 1);
  date->setFixedWidth(kDateWidth);
  line->addWidget(date, 0, Qt::AlignVCenter);
  const std::string name = shownText(entry.item.name());
  const std::string itemLine = shownText(Words::itemLine(entry.item));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(wrappedText(name, Fonts::title13, Ink::primary(), kListedNameLines));
  texts->addWidget(wrappedText(itemLine, Fonts::captionText, Ink::secondary(), kItemLineLines));
  line->addLayout(texts, 1);
  line->addSpacing(8);
  line->addWidget(new LevelBadge(entry.verdict.level, false), 0, Qt::AlignVCenter);
  // The button has no text of its own for assistive tools to read, so the name is set by hand, and
  // the description joins the level and the item line with a full stop.
  row->setAccessibleName(qText(name));
  row->setAccessibleDescription(qText(Words::level(entry.verdict.level) + ". " + itemLine));
  return row;
}

}  // namespace

NewThisWeek::NewThisWeek(std::shared_ptr<StartupModel> model, const StartupList& list,
                         QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* card = fillingCard(this, crandle::ui::Radius::card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const WeekLook look = weekLook(list);
  if (look.rows.empty()) {
    empty_ = wrappedText(Words::nothingNewThisWeek(), Fonts::body13, Ink::secondary());
    auto* inset = new QVBoxLayout;
    inset->setContentsMargins(16, 16, 16, 16);
    inset->addWidget(empty_);
    column->addLayout(inset);
    return;
  }
  for (const StartupEntry& entry : look.rows) {
    if (!rows_.empty()) column->addWidget(new crandle::ui::Hairline);
    rows_.push_back(weekRow(list, entry));
    // `look` and its entries end with the constructor, so the click keeps its own copy of the id.
    const std::string id = entry.id();
    connect(rows_.back(), &QAbstractButton::clicked, this, [this, id] { open(id); });
    column->addWidget(rows_.back());
  }
  // Parts the rows from the footer: five rows have four hairlines between them and this fifth one
  // below.
  column->addWidget(new crandle::ui::Hairline);
  auto* foot = new QHBoxLayout;
  foot->setContentsMargins(16, 8, 16, 8);
  // Read without a check, so weekLook has to give a footer whenever it gives rows.
  footer_ = wrappedText(*look.footer, Fonts::captionText, Ink::secondary());
  foot->addWidget(footer_, 1, Qt::AlignVCenter);
  seeStartup_ = plainButton(Words::seeStartup());
  connect(seeStartup_, &QAbstractButton::clicked, this, [this] { open(std::nullopt); });
  foot->addWidget(seeStartup_, 0, Qt::AlignVCenter);
  column->addLayout(foot);
}

// The order matters: the filter is set before the rows are refreshed, and the entry is chosen on
// the refreshed rows. The area changes last, so whatever reacts to it finds the filter and the
// choice already in place. Without a path the choice is left as the refresh leaves it.
void NewThisWeek::open(const std::optional<std::string>& path) {
  auto model = model_.lock();
  if (!model) return;
  model->filter.set(StartupList::Filter::new_);
  model->refreshStartupRows();
  if (path) {
    // Changed on a copy and put back whole, so the new choice goes through set() as the filter and
    // the area do.
    auto rows = *model->rows;
    rows.set(*path);
    model->rows.set(std::move(rows));
  }
  model->area.set(Area::startup);
}

}  // namespace tarvik::screens
