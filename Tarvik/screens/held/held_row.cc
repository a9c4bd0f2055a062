/*
 * Lays out one list cell and refills it in place for whichever row needs it. Each fill stores
 * either a held item or a stray entry and clears the other, then puts the look's texts and buttons
 * on the widgets; a later click acts on what was stored. The height is worked out from the same
 * constants as the layout, so a row that is never shown can be measured too.
 */
#include "Tarvik/screens/held/held_row.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "CrandleUI/danger_button.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "Tarvik/screens/items/cut_line.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/item_looks.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr int kHeldRowSide = 16;
constexpr int kHeldRowPad = 12;
constexpr int kHeldRowGap = 12;
constexpr int kHeldTextGap = 2;
constexpr int kHeldFlexibleGap = 8;

}  // namespace

// The base is given only the kind, so the parent is set inside content_'s initialiser, before the
// first child widget is made.
HeldRow::HeldRow(QWidget* parent, Actions actions)
    : RecycledCell(kKind),
      actions_(std::move(actions)),
      content_((setParent(parent), new QWidget(this))),
      title_(new crandle::ui::PlainText({}, Fonts::title13, Ink::primary(), kListedNameLines)),
      from_(new CutLine(Fonts::captionText, Ink::secondary(), qText(Words::heldFrom("")))),
      why_(new crandle::ui::PlainText({}, Fonts::captionText, Ink::tertiary(), kListedLineLines)),
      expiry_(new crandle::ui::PlainText({}, Fonts::captionText, Ink::tertiary(), 1)),
      putBack_(new crandle::ui::PillButton(qText(Words::putBack()), false, false)),
      delete_(new crandle::ui::DangerButton(qText(Words::deleteForGood()))) {
  auto* outer = new QVBoxLayout(this);
  // The free pixel at the top is where paintEvent draws the hairline; heightAt adds the same 1.
  outer->setContentsMargins(0, 1, 0, 0);
  outer->addWidget(content_);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(kHeldRowSide, kHeldRowPad, kHeldRowSide, kHeldRowPad);
  row->setSpacing(kHeldRowGap);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(kHeldTextGap);
  texts->addWidget(title_);
  texts->addWidget(from_);
  texts->addWidget(why_);
  row->addLayout(texts, 1);
  // 8 - 12 = -4 takes the layout's 12 px spacing down to the 8 px that heightAt counts before the
  // expiry.
  row->addSpacing(kHeldFlexibleGap - kHeldRowGap);
  expiry_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  row->addWidget(expiry_, 0, Qt::AlignVCenter);
  row->addWidget(putBack_, 0, Qt::AlignVCenter);
  row->addWidget(delete_, 0, Qt::AlignVCenter);
  connect(putBack_, &QAbstractButton::clicked, this, [this] { runAction(); });
  connect(delete_, &QAbstractButton::clicked, this, [this] {
    if (item_ && actions_.deleteForGood) actions_.deleteForGood(*item_);
  });
}

int HeldRow::heightAt(int width) const {
  // The texts' column: what the sides, the 8 px before the expiry, the expiry and the buttons
  // 12 px apart leave.
  int others = kHeldFlexibleGap + expiry_->width() + kHeldRowGap + putBack_->sizeHint().width();
  // Asks the look, not the button's visibility: inside a hidden measuring row isVisible() would be
  // false even when the button is offered.
  if (look_.canDelete) others += kHeldRowGap + delete_->sizeHint().width();
  // At width 600 with an expiry of 80 and buttons of 90 and 110, others is 8 + 80 + 12 + 90 + 12 +
  // 110 = 312 and the column 600 - 32 - 312 = 256. A very narrow list still gets a column of 1.
  const int column = std::max(1, width - 2 * kHeldRowSide - others);
  int texts = title_->heightForWidth(column) + kHeldTextGap + from_->sizeHint().height();
  if (look_.why) texts += kHeldTextGap + why_->heightForWidth(column);
  const int buttons = std::max(putBack_->sizeHint().height(), delete_->sizeHint().height());
  // The hairline's pixel is counted for the first row too, though that row draws none.
  return 1 + 2 * kHeldRowPad + std::max(texts, buttons);
}

// A stray entry has no held item, so it goes by its path whatever action_ says. For a held file,
// an action other than the two ways of putting back means show. An unset callback or an unfilled
// row does nothing.
void HeldRow::runAction() {
  if (stray_) {
    if (actions_.showEntry) actions_.showEntry(stray_->path);
    return;
  }
  if (!item_) return;
  const auto& act = action_ == HeldRowAction::putBack         ? actions_.putBack
                    : action_ == HeldRowAction::putBackBeside ? actions_.putBackBeside
                                                              : actions_.show;
  if (act) act(*item_);
}

void HeldRow::show(const HeldRowLook& look) {
  look_ = look;
  title_->setText(qText(look.title));
  from_->setText(qText(look.from));
  why_->setText(qText(look.why.value_or("")));
  why_->setVisible(look.why.has_value());
  action_ = look.action;
  putBack_->setText(qText(look.action == HeldRowAction::putBack         ? Words::putBack()
                          : look.action == HeldRowAction::putBackBeside ? Words::putBackBeside()
                                                                        : Words::showInFolder()));
  // The buttons read the same from row to row, so the title tells assistive tools which file each
  // one acts on.
  putBack_->setAccessibleDescription(qText(look.title));
  delete_->setAccessibleDescription(qText(look.title));
  delete_->setVisible(look.canDelete);
  if (expiry_->text() != qText(look.expiry)) {
    expiry_->setText(qText(look.expiry));
    // The width is fixed to the text at once because heightAt reads width(), which must be right
    // before any layout has run.
    expiry_->setFixedWidth(expiry_->sizeHint().width());
  }
  expiry_->setColor(look.expiryInk);
}

void HeldRow::fill(const HeldSurvey::Stray& stray, const HeldRowLook& look, std::size_t index) {
  item_.reset();
  stray_ = stray;
  show(look);
  // The cell may last have shown a held file while the model was busy, which left this button
  // disabled.
  putBack_->setEnabled(true);
  divider_ = index > 0;
  arriving_ = false;
  content_->setVisible(true);
  update();
}

void HeldRow::fill(const HeldItem& item, const HeldRowLook& look, std::size_t index, bool busy,
                   bool arriving) {
  stray_.reset();
  item_ = item;
  show(look);
  putBack_->setEnabled(!busy);
  delete_->setEnabled(!busy);
  // Compared before the fields are overwritten. The hairline is the one thing this widget paints
  // itself; the child widgets look after their own repainting.
  const bool redraw = divider_ != (index > 0) || arriving_ != arriving;
  divider_ = index > 0;
  arriving_ = arriving;
  // Hiding the content rather than the cell keeps the row's place in the list while it is drawn
  // empty.
  content_->setVisible(!arriving);
  if (redraw) update();
}

QString HeldRow::from() const { return from_->text(); }

void HeldRow::paintEvent(QPaintEvent*) {
  if (arriving_ || !divider_) return;
  QPainter(this).fillRect(QRect(0, 0, width(), 1),
                          crandle::ui::tokenColor(crandle::ui::Surface::hairline(), this));
}

}  // namespace tarvik::screens
