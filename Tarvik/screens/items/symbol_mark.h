#ifndef TARVIK_TARVIK_SCREENS_ITEMS_SYMBOL_MARK_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_SYMBOL_MARK_H_

// A kit symbol of `size` centred in a fixed box, in a token ink; decorative, so it has no
// accessible name. Main thread only.

#include <QWidget>
#include <string>

#include "CrandleUI/logic/tokens.h"

namespace tarvik::screens {

class SymbolMark final : public QWidget {
 public:
  SymbolMark(std::string symbol, const crandle::ui::TwoTone& ink, double size, QSize box,
             QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
  crandle::ui::TwoTone ink_;
  double size_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_SYMBOL_MARK_H_
