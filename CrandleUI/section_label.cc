#include "CrandleUI/section_label.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextOption>

#include "CrandleUI/glass_accessible.h"
#include "CrandleUI/glass_paint.h"
#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {

SectionLabel::SectionLabel(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text.toUpper()) {
  installGlassAccessibility();
  QFont font = qFont(Fonts::label);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  setFont(font);
  setAccessibleName(text_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SectionLabel::sizeHint() const {
  const QFontMetricsF metrics(font());
  return ceilSize(metrics.horizontalAdvance(text_), metrics.height());
}

void SectionLabel::paintEvent(QPaintEvent*) {
  // Laying the text out is most of drawing it, so it is done again only when the font or
  // the width changes; placed as drawText places one left-aligned, vertically centred line.
  if (!layout_ || layout_->font() != font() || laidOutWidth_ != width()) {
    QString shown = text_;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));  // one line, as TextSingleLine draws it
    layout_ = std::make_unique<QTextLayout>(shown, font(), this);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout_->setTextOption(option);
    layout_->beginLayout();
    QTextLine line = layout_->createLine();
    line.setLineWidth(width());
    line.setPosition(QPointF(0, 0));
    layout_->endLayout();
    laidOutWidth_ = width();
  }
  QPainter painter(this);
  painter.setPen(tokenColor(Ink::tertiary(), this));
  const QTextLine line = layout_->lineAt(0);
  line.draw(&painter, QPointF(0, (height() - line.height()) / 2));
}

}  // namespace crandle::ui
