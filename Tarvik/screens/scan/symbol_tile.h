#ifndef TARVIK_TARVIK_SCREENS_SCAN_SYMBOL_TILE_H_
#define TARVIK_TARVIK_SCREENS_SCAN_SYMBOL_TILE_H_

// A kit symbol centred in a square of Surface.control with corner radius 8: the head of a start
// choice and of a finding row. The ink is a token, or the accent's ink when none is given. An
// app's own icon, where one is shown and the app has one, stands in the square's place.
// Hidden from assistive technologies. Main thread only.

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_cache.h"
#include "Tarvik/screens/items/app_icons.h"

namespace tarvik::screens {

class SymbolTile final : public QWidget {
 public:
  static constexpr double kRadius = 8;

  SymbolTile(std::string symbol, int side, double glyph, std::optional<crandle::ui::TwoTone> ink,
             QWidget* parent = nullptr);

  // Shows the own icon of `app` on the model's Mac in place of the symbol; none shows the
  // symbol.
  void showApp(const std::shared_ptr<SharedModel>& model, std::optional<rimvale::ItemPath> app);

  const std::string& symbol() const { return symbol_; }
  // The app icon drawn now; null while the symbol shows.
  QImage appIcon() { return icon_.image(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
  double glyph_;
  std::optional<crandle::ui::TwoTone> ink_;
  crandle::ui::PaintCache cache_;
  AppIconHolder icon_{this};
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SCAN_SYMBOL_TILE_H_
