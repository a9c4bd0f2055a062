#include "Tarvik/screens/startup/startup_row.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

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

}  // namespace

StartupRow::StartupRow(const StartupList& list, const StartupEntry& entry, bool chosen,
                       std::function<void()> choose, QWidget* parent)
    : QWidget(parent),
      id_(entry.id()),
      chosen_(chosen),
      choose_(std::move(choose)),
      date_(new crandle::ui::PlainText(qText(rowDate(list, entry)), Fonts::captionText,
                                       Ink::tertiary(), 1)),
      line_(new crandle::ui::PlainText(qText(rowLine(list, entry)), Fonts::captionText,
                                       Ink::secondary(), 2)),
      badge_(new LevelBadge(entry.verdict.level, badgeShowsChanged(entry))) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kRowSide, kRowTopBottom, kRowSide, kRowTopBottom);
  row->setSpacing(kRowGap);
  date_->setFixedWidth(kDateWidth);
  row->addWidget(date_, 0, Qt::AlignVCenter);
  row->addWidget(new ItemTile(entry, kTileSize));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(kRowLineGap);
  const QString name = qText(shownText(entry.item.name()));
  texts->addWidget(new crandle::ui::PlainText(name, Fonts::title13, Ink::primary(), 1));
  texts->addWidget(line_);
  row->addLayout(texts, 1);
  row->addSpacing(kRowBadgeGap);
  row->addWidget(badge_);

  setAccessibleName(name);
  // Qt has no value of a plain widget: the level leads the description.
  setAccessibleDescription(
      qText(Words::level(entry.verdict.level) + ". " + shownText(Words::itemLine(entry.item))));
}

void StartupRow::setChosen(bool chosen) {
  if (chosen == chosen_) return;
  chosen_ = chosen;
  update();
}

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

void StartupRow::paintEvent(QPaintEvent*) {
  if (!chosen_) return;
  const crandle::ui::Accent accent = crandle::ui::UiEnv::accent(this);
  QPainter(this).fillRect(
      rect(), crandle::ui::tokenColor(withOpacity(accent.top, kRowChosenOpacity), this));
}

void StartupRow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      choose_) {
    choose_();
  }
  QWidget::mouseReleaseEvent(event);
}

}  // namespace tarvik::screens
