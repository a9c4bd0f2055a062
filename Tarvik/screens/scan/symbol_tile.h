#ifndef TARVIK_TARVIK_SCREENS_SCAN_SYMBOL_TILE_H_
#define TARVIK_TARVIK_SCREENS_SCAN_SYMBOL_TILE_H_

// A kit symbol centred in a square of Surface.control with corner radius 8: the head of a start
// choice and of a finding row. The ink is a token, or the accent's ink when none is given.
// Hidden from assistive technologies. Main thread only.

#include <QWidget>
#include <optional>
#include <string>

#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_cache.h"

namespace tarvik::screens {

class SymbolTile final : public QWidget {
 public:
  static constexpr double kRadius = 8;

  SymbolTile(std::string symbol, int side, double glyph, std::optional<crandle::ui::TwoTone> ink,
             QWidget* parent = nullptr);

  const std::string& symbol() const { return symbol_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
  double glyph_;
  std::optional<crandle::ui::TwoTone> ink_;
  crandle::ui::PaintCache cache_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SCAN_SYMBOL_TILE_H_
