#ifndef TARVIK_CRANDLEUI_CLIPPED_TEXT_H_
#define TARVIK_CRANDLEUI_CLIPPED_TEXT_H_

// Plain text wrapped over at most a given number of lines, the last one cut with an ellipsis
// when the text goes on, in a token colour of the widget's appearance. Its height follows its
// width. Assistive technologies read it by its whole text. Main thread
// only.

#include <QFont>
#include <QString>
#include <QWidget>

#include "CrandleUI/logic/tokens.h"

namespace crandle::ui {

class ClippedText final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kUnlimited = 1 << 20;

  ClippedText(const QString& text, const FontSpec& font, TwoTone ink, int maxLines,
              QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  // The lines as drawn at `width`: the last ends in "…" when the text was cut.
  QStringList lines(int width) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  TwoTone ink_;
  int maxLines_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_CLIPPED_TEXT_H_
