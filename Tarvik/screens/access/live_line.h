#ifndef TARVIK_TARVIK_SCREENS_ACCESS_LIVE_LINE_H_
#define TARVIK_TARVIK_SCREENS_ACCESS_LIVE_LINE_H_

// What uses a kind right now: a 7 × 7 dot in the accent's ink, 6 before a wrapping sentence in
// the title font and primary ink, on the sentence's first line. Main thread only.

#include <QWidget>
#include <string>

namespace crandle::ui {
class PlainText;
}

namespace tarvik::screens {

class LiveLine final : public QWidget {
 public:
  static constexpr int kDot = 7;
  static constexpr int kGap = 6;

  explicit LiveLine(const std::string& text, QWidget* parent = nullptr);

  void setText(const std::string& text);
  const crandle::ui::PlainText& text() const { return *text_; }
  // Where the dot is drawn.
  QRect dotRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  crandle::ui::PlainText* text_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ACCESS_LIVE_LINE_H_
