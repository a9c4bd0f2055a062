/*
 * Builds the rows of the startup list, refills them in place, and works out their heights without
 * making one row per entry. A row's constructor lays out its child widgets and then hands over to
 * setEntry, so a new row and a reused one take their texts, level and click action by the same
 * path. The height cache counts wrapped lines with texts made by the same two factories the rows
 * use, and keeps one hidden row to measure combinations it has not met yet.
 */
#include "Tarvik/screens/startup/startup_row.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "CrandleUI/card.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/screens/items/item_tile.h"
#include "Tarvik/screens/items/level_badge.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/item_looks.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "Tarvik/screens/logic/startup_screen.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr int kRowSide = 12;
constexpr int kRowTopBottom = 9;
constexpr int kRowGap = 10;
constexpr int kRowLineGap = 2;
constexpr int kRowBadgeGap = 8;
constexpr double kRowChosenOpacity = 0.14;

// Shared by the rows and by StartupRowHeights: the same font and line limit on both sides keep the
// counted lines equal to the lines a row draws.
crandle::ui::PlainText* nameText() {
  return new crandle::ui::PlainText(QString(), Fonts::title13, Ink::primary(), kListedNameLines);
}
crandle::ui::PlainText* lineText() {
  return new crandle::ui::PlainText(QString(), Fonts::captionText, Ink::secondary(),
                                    kListedLineLines);
}

// Leaves `shown` set in the measuring text, so the caller must not rely on its former content. A
// text that yields no lines counts as 1.
int linesOf(crandle::ui::PlainText& text, const QString& shown, int width) {
  text.setText(shown);
  return std::max<int>(1, static_cast<int>(text.lines(width).size()));
}

}  // namespace

StartupRow::StartupRow(const StartupList& list, const StartupEntry& entry, bool chosen,
                       std::function<void()> choose, QWidget* parent)
    : QWidget(parent),
      chosen_(chosen),
      date_(new crandle::ui::PlainText(QString(), Fonts::captionText, Ink::tertiary(), 1)),
      tile_(new ItemTile(entry, kTileSize)),
      name_(nameText()),
      line_(lineText()),
      badge_(new LevelBadge(entry.verdict.level, badgeShowsChanged(entry), nullptr,
                            entry.nothingPinned())) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kRowSide, kRowTopBottom, kRowSide, kRowTopBottom);
  row->setSpacing(kRowGap);
  date_->setFixedWidth(kDateWidth);
  row->addWidget(date_, 0, Qt::AlignVCenter);
  row->addWidget(tile_);
  // These two texts are made without a parent; they become the row's children when addLayout ties
  // this column into the row's layout.
  auto* texts = new QVBoxLayout;
  texts->setSpacing(kRowLineGap);
  texts->addWidget(name_);
  texts->addWidget(line_);
  row->addLayout(texts, 1);
  // Comes on top of the layout's own spacing of 10, so the texts end 18 before the badge.
  row->addSpacing(kRowBadgeGap);
  row->addWidget(badge_);
  setEntry(list, entry, std::move(choose));
}

// Leaves the chosen state and the face's visibility as they were, so whoever hands a row to a
// different entry must also call setChosen and setVisibleFace where those differ. A null `choose`
// makes clicks do nothing.
void StartupRow::setEntry(const StartupList& list, const StartupEntry& entry,
                          std::function<void()> choose) {
  id_ = entry.id();
  choose_ = std::move(choose);
  date_->setText(qText(rowDate(list, entry)));
  tile_->setEntry(entry);
  const QString name = qText(shownText(entry.item.name()));
  name_->setText(name);
  line_->setText(qText(rowLine(list, entry)));
  badge_->setLevel(entry.verdict.level, badgeShowsChanged(entry), entry.nothingPinned());
  setAccessibleName(name);
  // Qt has no value of a plain widget: the level leads the description.
  setAccessibleDescription(
      qText(Words::level(entry.verdict.level) + ". " + shownText(Words::itemLine(entry.item))));
}

void StartupRow::showIcons(const std::shared_ptr<SharedModel>& model) { tile_->showIcons(model); }

void StartupRow::setChosen(bool chosen) {
  if (chosen == chosen_) return;
  chosen_ = chosen;
  update();
}

// The opacity effect is itself the state: faceVisible just asks whether one is installed, so no
// other graphics effect may be put on a row. Hidden this way, the row keeps its place and height
// in the card, which hiding the widget would not ensure. Setting a null effect deletes the old
// one.
void StartupRow::setVisibleFace(bool visible) {
  if (visible == faceVisible()) return;
  if (visible) {
    setGraphicsEffect(nullptr);
    return;
  }
  auto* hidden = new QGraphicsOpacityEffect(this);
  hidden->setOpacity(0);
  setGraphicsEffect(hidden);
}

bool StartupRow::faceVisible() const { return graphicsEffect() == nullptr; }

// An unchosen row paints no background, so the card behind shows through.
void StartupRow::paintEvent(QPaintEvent*) {
  if (!chosen_) return;
  const crandle::ui::Accent accent = crandle::ui::UiEnv::accent(this);
  QPainter painter(this);
  // In its card, the first and last rows keep to the card's rounded corners.
  if (const auto* card = dynamic_cast<const crandle::ui::Card*>(parentWidget())) {
    painter.setRenderHint(QPainter::Antialiasing);
    // The card's outline is moved into the row's coordinates: for a row at y 60 the clip starts at
    // -60, so a row in the middle is filled to its full rectangle. It relies on the card being the
    // row's direct parent.
    painter.setClipPath(crandle::ui::roundedPath(QRectF(QPointF(-x(), -y()), QSizeF(card->size())),
                                                 card->radius()));
  }
  painter.fillRect(rect(),
                   crandle::ui::tokenColor(withOpacity(accent.top, kRowChosenOpacity), this));
}

void StartupRow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

// Chooses on release, and only while the pointer is still over the row, so a press can be called
// off by dragging away.
void StartupRow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      choose_) {
    choose_();
  }
  QWidget::mouseReleaseEvent(event);
}

StartupRowHeights::StartupRowHeights(int width)
    : width_(width), name_(nameText()), line_(lineText()) {}

// Defined here because the header merely declares PlainText, and unique_ptr needs the complete
// type to delete it.
StartupRowHeights::~StartupRowHeights() = default;

// Works in two cached steps: the badge gives the width left for the texts, then the badge with the
// two line counts gives the height. If one entry with a given badge wraps to 1 name line and 2
// lines below, a later one with the same badge and counts gets the stored height without a layout.
int StartupRowHeights::of(const StartupList& list, const StartupEntry& entry) {
  const Badge badge{entry.verdict.level, badgeShowsChanged(entry)};
  const auto measure = [&] {
    if (!sizer_) {
      sizer_ = std::make_unique<StartupRow>(list, entry, false, nullptr);
    } else {
      sizer_->setEntry(list, entry, nullptr);
    }
    sizer_->resize(width_, sizer_->heightForWidth(width_));
    // The sizer is never shown, so its layout must be run by hand before the width of its line can
    // be read.
    sizer_->layout()->activate();
    return sizer_->heightForWidth(width_);
  };
  auto lineWidth = lineWidths_.find(badge);
  if (lineWidth == lineWidths_.end()) {
    // Called for its effect on the sizer, whose line now has the width this badge leaves; the
    // height returned is not needed yet.
    measure();
    lineWidth = lineWidths_.emplace(badge, sizer_->line().width()).first;
  }
  const Lines lines{linesOf(*name_, qText(shownText(entry.item.name())), lineWidth->second),
                    linesOf(*line_, qText(rowLine(list, entry)), lineWidth->second)};
  auto height = heights_.find({badge, lines});
  if (height == heights_.end()) height = heights_.emplace(std::pair{badge, lines}, measure()).first;
  return height->second;
}

}  // namespace tarvik::screens
