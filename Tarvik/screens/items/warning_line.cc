/*
 * Lays a warning symbol beside a wrapping text that takes the remaining width. The words live only
 * in that text widget, which `setWords()` and `words()` use directly, so there is no second copy
 * to keep in step.
 */
#include "Tarvik/screens/items/warning_line.h"

#include <QHBoxLayout>

#include "CrandleUI/plain_text.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/symbol_mark.h"

namespace tarvik::screens {

using crandle::ui::Fonts;
using crandle::ui::Ink;

WarningLine::WarningLine(const std::string& words, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(6);
  // Aligned to the top so that the symbol stays by the first line when the sentence wraps.
  row->addWidget(new SymbolMark("exclamationmark.triangle", Ink::primary(), 13, QSize(16, 16)), 0,
                 Qt::AlignTop);
  text_ = wrappedText(words, Fonts::body13, Ink::primary());
  row->addWidget(text_, 1);
}

void WarningLine::setWords(const std::string& words) { text_->setText(qText(words)); }

QString WarningLine::words() const { return text_->text(); }

}  // namespace tarvik::screens
