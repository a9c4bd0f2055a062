/*
 * Lays a plain text out into lines for a given width and draws them one line height apart. The
 * last layout is kept with its width, and the height, the cut test and painting all read it
 * through lines(), so whatever changes the layout must set laidWidth_ to -1. The lines come from
 * QTextLayout, or from a word-by-word fill while digits of equal width are on. Unless the text is
 * cut at its start, its tooltip is decided when asked for, from the current width.
 */
#include "CrandleUI/plain_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "CrandleUI/break_points.h"
#include "CrandleUI/glass_accessible.h"
#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {

PlainText::PlainText(const QString& text, const FontSpec& font, const TwoTone& color, int maxLines,
                     Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), text_(text), color_(color), maxLines_(maxLines), alignment_(alignment) {
  installGlassAccessibility();
  setFont(qFont(font));
  setAccessibleName(text);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Layouts call heightForWidth only when the size policy carries this flag.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void PlainText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  laidWidth_ = -1;
  setAccessibleName(text);
  // This tooltip is stored in the widget, so it has to follow the text; for other cuts event()
  // reads text_ at the moment of showing.
  if (cut_ == Qt::ElideLeft) setToolTip(text);
  updateGeometry();
  update();
}

void PlainText::setColor(const TwoTone& color) {
  color_ = color;
  update();
}

// The cut changes what the last line says but not how many lines there are, so no new geometry is
// asked for.
void PlainText::setCut(Qt::TextElideMode cut) {
  cut_ = cut;
  setToolTip(cut == Qt::ElideLeft ? text_ : QString());
  laidWidth_ = -1;
  update();
}

void PlainText::setEqualDigits(bool equal) {
  // The optional is itself the switch: holding a value means on.
  if (equal == equalDigits_.has_value()) return;
  equalDigits_.reset();
  if (equal) equalDigits_.emplace(font());
  laidWidth_ = -1;
  updateGeometry();
  update();
}

int PlainText::lineHeight() const {
  return static_cast<int>(std::ceil(QFontMetricsF(font()).height()));
}

// There is one entry only, so asking for another width replaces it.
QStringList PlainText::lines(int width) const {
  if (width != laidWidth_) {
    laidLines_ = layOut(width);
    laidWidth_ = width;
  }
  return laidLines_;
}

// Compares the characters shown with those of the text, leaving out spaces and newlines because
// laying out trims or replaces them. "ab cd" wrapped into two lines gives "abcd" on both sides;
// cut to "ab…" it differs.
bool PlainText::isCut(int width) const {
  QString shown = lines(width).join(QString());
  QString whole = text_;
  shown.remove(QChar(' '));
  whole.remove(QChar(' '));
  whole.remove(QChar('\n'));
  return shown != whole;
}

bool PlainText::event(QEvent* event) {
  // A text cut at its end shows itself whole in its tooltip (one cut at its start always has it).
  if (event->type() == QEvent::ToolTip && cut_ != Qt::ElideLeft) {
    if (isCut(width())) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text_, this);
    } else {
      QToolTip::hideText();
      // An ignored tooltip event goes on to the parent, which may have a tooltip of its own.
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

void PlainText::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    laidWidth_ = -1;
    // The equal digits are built from a font, so a new font needs new ones.
    if (equalDigits_) equalDigits_.emplace(font());
  }
  QWidget::changeEvent(event);
}

QStringList PlainText::layOut(int width) const {
  const QFontMetricsF metrics(font());
  QStringList out;
  if (text_.isEmpty()) return out;
  // Comes after the test for an empty text and before any QTextLayout work, since the equal digits
  // have widths of their own.
  if (equalDigits_) return layOutEqualDigits(width);
  QTextOption option;
  option.setWrapMode(maxLines_ == 1 ? QTextOption::NoWrap
                                    : QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Line positions count in this string with its break points, not in text_, so each line is
  // sliced from it and stripped afterwards.
  const QString laid = withBreakPoints(text_);
  QTextLayout layout(laid, font());
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(width, 1));
    // The last line allowed takes all the remaining text, not just what fits, so that elidedText
    // can see there is something to cut. With maxLines_ at 2 this happens once one line is out.
    if (maxLines_ > 0 && out.size() == maxLines_ - 1) {
      QString rest = withoutBreakPoints(laid.mid(line.textStart()));
      rest.replace(QChar('\n'), QChar(' '));
      out << metrics.elidedText(rest, cut_, width);
      break;
    }
    out << withoutBreakPoints(laid.mid(line.textStart(), line.textLength())).trimmed();
  }
  layout.endLayout();
  return out;
}

QStringList PlainText::layOutEqualDigits(int width) const {
  QString text = text_;
  text.replace(QChar('\n'), QChar(' '));
  if (maxLines_ == 1) return {equalDigits_->elided(text, width)};
  // Words placed one by one: the widths of equal digits are not the font's own.
  const QStringList words = text.split(QChar(' '), Qt::SkipEmptyParts);
  QStringList out;
  qsizetype first = 0;  // the current line's first word
  // Here i is one past the line's last word. With words a, b, c where "a b" fits and "a b c" does
  // not, i = 2 puts out "a b" and sets first to 2, then i = 3 puts out "c". A text of spaces alone
  // has no words and gives no lines.
  for (qsizetype i = 1; i <= words.size(); ++i) {
    const QString line = words.mid(first, i - first).join(QChar(' '));
    if (i == words.size()) {
      out << equalDigits_->elided(line, width);
      break;
    }
    // The last line allowed takes every word left, cut at its end.
    const bool lastLine = maxLines_ > 0 && out.size() == maxLines_ - 1;
    if (!lastLine && equalDigits_->width(line + QChar(' ') + words[i]) > width) {
      // A single word wider than the line is cut here, not broken.
      out << equalDigits_->elided(line, width);
      first = i;
    }
  }
  return out;
}

int PlainText::widestWord() const {
  const QFontMetricsF metrics(font());
  // Splits at white space and at U+200B, the zero-width space.
  static const QRegularExpression kBreaks(QStringLiteral("[\\s\\x{200B}]+"));
  double widest = 0;
  for (const QString& word : withBreakPoints(text_).split(kBreaks, Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word));
  return static_cast<int>(std::ceil(widest)) + 1;
}

QSize PlainText::sizeHint() const {
  const double width =
      equalDigits_ ? equalDigits_->width(text_) : QFontMetricsF(font()).horizontalAdvance(text_);
  return QSize(static_cast<int>(std::ceil(width)) + 1, lineHeight());
}

QSize PlainText::minimumSizeHint() const { return QSize(0, lineHeight()); }

int PlainText::heightForWidth(int width) const {
  if (maxLines_ == 1) return lineHeight();  // one line at any width
  // An empty text has no lines but still keeps the height of one.
  return std::max<int>(1, static_cast<int>(lines(width).size())) * lineHeight();
}

void PlainText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor color = tokenColor(color_, this);
  // The null characters keep the text and the colour apart in the key, whatever visible characters
  // the text holds.
  const QString key = text_ + QChar(0) + color.name(QColor::HexArgb) + QChar(0) +
                      QString::number(int(alignment_)) + '|' + QString::number(int(cut_)) +
                      (equalDigits_ ? "|=" : "");
  cache_.paint(painter, *this, key, [&](QPainter& into) {
    into.setPen(color);
    const int step = lineHeight();
    int y = 0;
    for (const QString& line : lines(width())) {
      if (equalDigits_)
        equalDigits_->draw(into, QRectF(0, y, width(), step), line, alignment_);
      else
        into.drawText(QRect(0, y, width(), step),
                      int(alignment_ | Qt::AlignVCenter) | Qt::TextSingleLine, line);
      y += step;
    }
  });
}

}  // namespace crandle::ui
