#ifndef TARVIK_TARVIK_SCREENS_ITEMS_ITEM_TILE_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_ITEM_TILE_H_

// The square tile that stands for a startup entry: a rounded square of the control fill with
// a warning symbol for `known` and `suspicious` entries, else the name's initial; once icons
// are shown, the own icon of the entry's app in place of the initial where it has one. Exactly
// `size` square; it has no accessible name (the row beside it names the item). Main thread
// only.

#include <QWidget>
#include <memory>
#include <optional>

#include "CrandleUI/paint_cache.h"
#include "Tarvik/screens/items/app_icons.h"
#include "Tarvik/screens/logic/item_looks.h"
#include "TarvikCore/verdicts/startup_entry.h"

namespace tarvik {
class SharedModel;
}

namespace tarvik::screens {

class ItemTile final : public QWidget {
 public:
  ItemTile(const StartupEntry& entry, double size, QWidget* parent = nullptr);

  // Shows another entry in place.
  void setEntry(const StartupEntry& entry);
  // Shows the app icons of the model's Mac from now on.
  void showIcons(const std::shared_ptr<SharedModel>& model);
  // The app icon drawn now; null while the tile draws its own face.
  QImage appIcon() { return icon_.image(); }
  const TileLook& look() const { return look_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void draw(QPainter& painter, const QColor& fill, const QColor& stroke, const QColor& ink) const;

  double size_;
  TileLook look_;
  std::weak_ptr<SharedModel> model_;
  std::optional<rimvale::ItemPath> app_;
  AppIconHolder icon_{this};
  crandle::ui::PaintCache cache_{crandle::ui::PaintCache::Sharing::alike};
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_ITEM_TILE_H_
