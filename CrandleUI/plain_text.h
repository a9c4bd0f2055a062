#ifndef TARVIK_CRANDLEUI_PLAIN_TEXT_H_
#define TARVIK_CRANDLEUI_PLAIN_TEXT_H_

// A text of the caller's drawn as plain text (never as markup) in a font of the type scale and
// a token colour resolved at paint time: wrapped at word boundaries, then at the break points of
// ids and paths (break_points.h), a word longer than a line anywhere, to at most `maxLines` lines
// (0 for any number), the last cut with an ellipsis (at its end unless told otherwise: a path on
// one line is cut at its start). A cut text has the whole text as its tooltip. Its height follows
// its width. It asks for its whole width but can be made narrower down to nothing. Its
// accessible name is the text. Main thread only.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "CrandleUI/equal_digits.h"
#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_cache.h"

namespace crandle::ui {

class PlainText final : public QWidget {
 public:
  PlainText(const QString& text, const FontSpec& font, const TwoTone& color, int maxLines,
            Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  // A new text, laid out again; an equal text changes nothing.
  void setText(const QString& text);
  void setColor(const TwoTone& color);
  // Where the last line is cut when it does not fit: Qt::ElideRight unless set.
  void setCut(Qt::TextElideMode cut);
  Qt::TextElideMode cut() const { return cut_; }
  // Digits of equal width (EqualDigits), for a text cut at its end and wrapped at spaces;
  // off unless set.
  void setEqualDigits(bool equal);
  // The lines drawn at `width`, laid out once per text, font, cut and width.
  QStringList lines(int width) const;
  // Whether the lines drawn at `width` leave part of the text out.
  bool isCut(int width) const;
  // The width of its widest word: the longest stretch it cannot break at a space or at a break
  // point, so narrower than this it breaks inside a word.
  int widestWord() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int lineHeight() const;
  QStringList layOut(int width) const;
  QStringList layOutEqualDigits(int width) const;

  QString text_;
  TwoTone color_;
  int maxLines_;
  Qt::Alignment alignment_;
  Qt::TextElideMode cut_ = Qt::ElideRight;
  std::optional<EqualDigits> equalDigits_;
  // The last layout: layout and paint ask for the same width again and again.
  mutable int laidWidth_ = -1;
  mutable QStringList laidLines_;
  PaintCache cache_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_PLAIN_TEXT_H_
