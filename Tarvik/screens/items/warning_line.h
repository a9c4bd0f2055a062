#ifndef TARVIK_TARVIK_SCREENS_ITEMS_WARNING_LINE_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_WARNING_LINE_H_

// A warning the screens say in one line: the warning symbol and a sentence that wraps, in
// primary ink, inset 4 at both sides. Main thread only.

#include <QWidget>
#include <string>

namespace crandle::ui {
class PlainText;
}

namespace tarvik::screens {

class WarningLine final : public QWidget {
 public:
  explicit WarningLine(const std::string& words, QWidget* parent = nullptr);

  void setWords(const std::string& words);
  QString words() const;

 private:
  crandle::ui::PlainText* text_ = nullptr;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_WARNING_LINE_H_
