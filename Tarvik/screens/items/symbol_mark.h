#ifndef TARVIK_TARVIK_SCREENS_ITEMS_SYMBOL_MARK_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_SYMBOL_MARK_H_

// A kit symbol of `size` centred in a fixed box, in a token ink or the accent's ink;
// decorative, so it has no accessible name. Main thread only.

#include <QWidget>
#include <optional>
#include <string>

#include "CrandleUI/logic/tokens.h"

namespace tarvik::screens {

class SymbolMark final : public QWidget {
 public:
  SymbolMark(std::string symbol, const crandle::ui::TwoTone& ink, double size, QSize box,
             QWidget* parent = nullptr);
  // In the ink of the accent the environment holds when it paints.
  SymbolMark(std::string symbol, double size, QSize box, QWidget* parent = nullptr);

  // The ink it paints in now.
  crandle::ui::TwoTone ink() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SymbolMark(std::string symbol, std::optional<crandle::ui::TwoTone> ink, double size, QSize box,
             QWidget* parent);

  std::string symbol_;
  std::optional<crandle::ui::TwoTone> ink_;  // none: the accent's ink
  double size_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_SYMBOL_MARK_H_
