/*
 * Shows one finding as a list row that can be reused for another. The constructor builds the
 * widgets once, and `fill` then changes their texts, icon and label only when the file differs.
 * The tick, the highlight, the divider and the arriving state are compared on every call. The last
 * three are kept as flags that `paintEvent` reads to paint behind the child widgets.
 */
#include "Tarvik/screens/scan/finding_row.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/tick_box.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/screens/items/level_badge.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/item_looks.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "Tarvik/screens/scan/symbol_tile.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::TickState;
using crandle::ui::Fonts;
using crandle::ui::Ink;

}  // namespace

// The base is given no parent, so the initializer of `content_` sets it first. The tick box stays
// null until the body makes it.
FindingRow::FindingRow(QWidget* parent, std::shared_ptr<SharedModel> model,
                       std::function<void(const std::string& id)> tick)
    : RecycledCell(kKind),
      model_(model),
      tick_(std::move(tick)),
      content_((setParent(parent), new QWidget(this))),
      tickBox_(nullptr),
      tile_(new SymbolTile("doc", 30, 14, Ink::secondary())),
      name_(new crandle::ui::PlainText({}, Fonts::title13, Ink::primary(), 1)),
      folder_(new crandle::ui::PlainText({}, Fonts::captionText, Ink::secondary(), 1)),
      badge_(new LevelBadge(Level::known, false, this)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 1, 0, 0);
  outer->addWidget(content_);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(12, 0, 0, 0);
  row->setSpacing(0);
  // Reads `id_` at the click, so a reused row reports the file it shows now.
  tickBox_ = new crandle::ui::TickBox(
      QString(), TickState::off, true, [this] { tick_(id_); }, this);
  row->addWidget(tickBox_, 0, Qt::AlignVCenter);
  auto* label = new QHBoxLayout;
  label->setContentsMargins(12, 9, 12, 9);
  label->setSpacing(10);
  label->addWidget(tile_, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(name_);
  folder_->setCut(Qt::ElideLeft);
  texts->addWidget(folder_);
  label->addLayout(texts, 1);
  label->addSpacing(8);
  label->addWidget(badge_, 0, Qt::AlignVCenter);
  row->addLayout(label, 1);
  setFixedHeight(height());
}

// Adds up the constructor's margins and spacing by hand, so the two must change together: 1 for
// the divider, 9 above and below, and the taller of the tile and the two lines with their gap of
// 2. Lines of 17 and 14 give 1 + 18 + 33 = 52; lines of 15 and 12 make 29, so the tile's 30 counts
// and the row is 49.
int FindingRow::height() {
  const auto lineOf = [](const crandle::ui::FontSpec& font) {
    return static_cast<int>(std::ceil(QFontMetricsF(crandle::ui::qFont(font)).height()));
  };
  constexpr int kTile = 30;
  return 1 + 2 * 9 + std::max(kTile, lineOf(Fonts::title13) + 2 + lineOf(Fonts::captionText));
}

void FindingRow::fill(const FileFinding& finding, std::size_t index, bool chosen, bool ticked,
                      bool arriving) {
  const std::string name = shownText(finding.path.name());
  const TickState state = ticked ? TickState::on : TickState::off;
  if (id_ != finding.path.string() || shownName_ != name) {
    id_ = finding.path.string();
    shownName_ = name;
    name_->setText(qText(name));
    folder_->setText(qText(shownText(finding.path.parent().string())));
    tile_->showApp(model_.lock(), appAround(finding.path));
    // The tick box's label names the file; another finding's state shows without motion.
    tickBox_->showItem(qText(Words::holdName(name)), state);
    setAccessibleName(qText(name));
    setAccessibleDescription(qText(Words::level(Level::known)));
  }
  // Catches a tick that changed while the file stayed the same.
  if (tickBox_->state() != state) tickBox_->setState(state);
  // Compared before the flags are overwritten below, so a call that changes none of them asks for
  // no repaint. The row at index 0 has no divider.
  const bool redraw = chosen_ != chosen || divider_ != (index > 0) || arriving_ != arriving;
  chosen_ = chosen;
  divider_ = index > 0;
  arriving_ = arriving;
  // While arriving, the row hides its content and paints nothing but keeps its height, so its
  // place in the list stays open.
  content_->setVisible(!arriving);
  if (redraw) update();
}

void FindingRow::paintEvent(QPaintEvent*) {
  if (arriving_) return;
  QPainter painter(this);
  if (divider_)
    painter.fillRect(QRect(0, 0, width(), 1),
                     crandle::ui::tokenColor(crandle::ui::Surface::hairline(), this));
  if (chosen_) {
    const crandle::ui::Accent accent = crandle::ui::UiEnv::accent(this);
    // Starts at 1 to leave the divider's line uncovered: in a row 52 high it fills the lower 51.
    painter.fillRect(QRect(0, 1, width(), height() - 1),
                     crandle::ui::tokenColor(withOpacity(accent.top, 0.14), this));
  }
}

}  // namespace tarvik::screens
