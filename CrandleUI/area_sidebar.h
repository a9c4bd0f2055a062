#ifndef TARVIK_CRANDLEUI_AREA_SIDEBAR_H_
#define TARVIK_CRANDLEUI_AREA_SIDEBAR_H_

// The 72 px column at the leading edge of a family app's main window: one tile per area, top
// to bottom, each a 40 × 32 rounded tile with the area's symbol, its busy mark (a fill on a
// 24 × 3 track, or flowing dashes), and its title with a count under or beside it. A click,
// or Ctrl and the digit of one of the first nine rows, writes the area's id into the
// caller's selection; the highlight moves on the snappy spring (0.15 s ease-in-out under
// Reduce Motion), and with the caller's animation when the caller changes the selection. A
// change of an area's `bumps` bumps its tile. With a `dockSpace` (the object name of an
// ancestor) each tile's frame in that ancestor is reported once at the first layout and then
// whenever it changes. Texts are plain text. Main thread only.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/logic/area_sidebar.h"
#include "CrandleUI/logic/observed.h"

namespace crandle::ui {

class AreaRow;

struct FlowArea {
  std::string id;
  QString title;
  std::string symbol;  // a name of the kit's symbol set
  std::optional<AreaBusy> busy;
  std::optional<std::int64_t> count;  // shown from 1 up
  QString countSpoken;
  std::int64_t bumps = 0;
};

class AreaSidebar final : public QWidget {
 public:
  using Selection = Observed<std::string>;
  using TileFrameReport = std::function<void(const std::string& id, const QRectF& frame)>;

  static constexpr int kWidth = static_cast<int>(AreaSidebarRules::kWidth);
  static constexpr QSize kTile{40, 32};

  AreaSidebar(std::vector<FlowArea> areas, std::shared_ptr<Selection> selection,
              std::optional<QString> dockSpace, std::optional<TileFrameReport> tileFrame,
              QWidget* parent = nullptr);
  ~AreaSidebar() override;

  // New areas: rows of ids already shown are kept (their frames and bumps follow on).
  void setAreas(std::vector<FlowArea> areas);
  const std::vector<FlowArea>& areas() const { return areas_; }
  // The row of area `index`, in display order.
  AreaRow* row(std::size_t index) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void select(const std::string& id);
  void followSelection(const std::optional<Animation>& animation);
  void watchAncestors();
  void scheduleFrames();
  void reportFrames();

  std::vector<FlowArea> areas_;
  std::shared_ptr<Selection> selection_;
  std::optional<QString> dockSpace_;
  std::optional<TileFrameReport> tileFrame_;
  std::vector<AreaRow*> rows_;
  std::unique_ptr<WatchTicket> selectionWatch_;
  bool framesPending_ = false;
};

// One area's button: the tile and the title block. Its accessible name is the title, its
// value the spoken work state and count, and it is selected while its area is.
class AreaRow final : public QWidget {
 public:
  AreaRow(const FlowArea& area, QWidget* parent);
  ~AreaRow() override;

  void setArea(const FlowArea& area);
  const FlowArea& area() const { return area_; }
  void setSelected(bool selected, const std::optional<Animation>& animation);
  bool selected() const { return selected_; }
  // 0 unselected, 1 selected; between while the highlight moves.
  double highlight() const;
  // The tile as laid out (the bump scales its painting, never this).
  QWidget* tile() const { return tile_; }
  // The track's fill width as drawn now; nothing without a fraction.
  std::optional<double> fillWidth() const;
  bool isBumping() const;
  // The count shows beside the title (true) or under it; nothing without a shown count.
  std::optional<bool> countBeside() const;
  QString accessibleValue() const;

  void onClick(std::function<void()> action) { onClick_ = std::move(action); }
  void setShortcutDigit(std::optional<int> digit);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class AreaTile;
  friend class AreaSidebar;
  struct Parts;
  void layOut();
  QStringList titleLines() const;
  void frame();

  FlowArea area_;
  bool selected_ = false;
  QWidget* tile_;
  std::unique_ptr<Parts> parts_;
  std::function<void()> onClick_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_AREA_SIDEBAR_H_
