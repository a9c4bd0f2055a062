#include "Tarvik/screens/items/title_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleUI/plain_text.h"

namespace tarvik::screens {
namespace {

// `badge` in a holder that keeps `left` free beside it and `top` above it.
QWidget* held(QWidget* badge, int left, int top) {
  auto* holder = new QWidget;
  auto* inside = new QHBoxLayout(holder);
  inside->setContentsMargins(left, top, 0, 0);
  inside->addWidget(badge, 0, Qt::AlignLeft | Qt::AlignVCenter);
  holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return holder;
}

}  // namespace

TitleRow::TitleRow(QWidget* tile, crandle::ui::PlainText* title, const std::vector<QWidget*>& lines,
                   const std::function<QWidget*()>& badge, Gaps gaps, QWidget* parent)
    : QWidget(parent),
      tile_(tile),
      title_(title),
      gaps_(gaps),
      beside_(held(badge(), gaps.badge, 0)),
      below_(held(badge(), 0, gaps.badge - gaps.lines)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(gaps_.tile);
  row->addWidget(tile_);
  auto* column = new QVBoxLayout;
  column->setSpacing(gaps_.lines);
  column->addWidget(title_);
  for (QWidget* line : lines) column->addWidget(line);
  column->addWidget(below_, 0, Qt::AlignLeft);
  below_->hide();
  row->addLayout(column, 1);
  row->addWidget(beside_);
}

bool TitleRow::badgeBelow() const { return !below_->isHidden(); }

void TitleRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

bool TitleRow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The title's or the badge's size changes as they take their fonts.
  if (event->type() == QEvent::LayoutRequest) place();
  return handled;
}

void TitleRow::place() {
  // Beside the badge the column has what the tile, the badge and the gaps leave.
  const int tile = tile_->sizeHint().expandedTo(tile_->minimumSize()).width();
  const int room = width() - tile - 2 * gaps_.tile - beside_->sizeHint().width();
  const bool below = title_->widestWord() > room;
  if (below == badgeBelow()) return;
  beside_->setVisible(!below);
  below_->setVisible(below);
}

}  // namespace tarvik::screens
