/*
 * Lays out one notice as a card in a single pass of the constructor; the look is read only there,
 * so changed content needs a new row.
 */
#include "Tarvik/screens/menu_bar/notice_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleUI/card.h"
#include "CrandleUI/plain_text.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/symbol_mark.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

using crandle::ui::Fonts;
using crandle::ui::Ink;

NoticeRow::NoticeRow(const NoticeLook& look, std::function<void()> show, QWidget* parent)
    : QWidget(parent) {
  auto* host = new QVBoxLayout(this);
  host->setContentsMargins(0, 0, 0, 0);
  auto* card = new crandle::ui::Card(kRadius);
  host->addWidget(card);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(8);
  row->addWidget(new SymbolMark(look.symbol, look.danger ? Ink::danger() : Ink::secondary(), 13,
                                QSize(16, 16)),
                 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  title_ = wrappedText(look.title, Fonts::title13, Ink::primary());
  words->addWidget(title_);
  // Without a second line, line_ keeps its null and the date follows directly under the title.
  if (look.line) {
    line_ = wrappedText(*look.line, Fonts::captionText, Ink::secondary(), 3);
    words->addWidget(line_);
  }
  when_ = wrappedText(look.when, Fonts::captionText, Ink::tertiary());
  words->addWidget(when_);
  // The stretch of 1 gives the texts the width that the mark and the button leave over.
  row->addLayout(words, 1);
  row->addSpacing(8);
  // Calling an empty std::function throws, so the button is made only when there is something to
  // run.
  if (show) {
    show_ = plainButton(Words::show());
    // Rows share the same button label, so the title tells a screen reader which notice this one
    // belongs to.
    show_->setAccessibleDescription(qText(look.title));
    connect(show_, &QAbstractButton::clicked, this, [show = std::move(show)] { show(); });
    row->addWidget(show_, 0, Qt::AlignTop);
  }
}

}  // namespace tarvik::screens
