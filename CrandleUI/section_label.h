#ifndef TARVIK_CRANDLEUI_SECTION_LABEL_H_
#define TARVIK_CRANDLEUI_SECTION_LABEL_H_

// The section heading of the kit's glass controls, drawn with the design tokens in the
// environment's appearance (UiEnv). Its text is plain text. Main thread only.

#include <QSize>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <memory>

namespace crandle::ui {

// An upper-case heading in Fonts::label with 0.6 px tracking, in Ink.tertiary.
class SectionLabel final : public QWidget {
 public:
  explicit SectionLabel(const QString& text, QWidget* parent = nullptr);

  // The text as drawn.
  QString shownText() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  // The text laid out once for its font and width, as QPainter::drawText lays it out.
  std::unique_ptr<QTextLayout> layout_;
  double laidOutWidth_ = -1;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_SECTION_LABEL_H_
