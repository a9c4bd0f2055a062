#ifndef TARVIK_CRANDLEUI_LOGIC_PANEL_MOTION_H_
#define TARVIK_CRANDLEUI_LOGIC_PANEL_MOTION_H_

// The in and out motion of a menu-bar panel on the kit's clock. A show fades the content in
// (MotionSpec.quick, or 0.1 s ease-out under Reduce Motion) and, without Reduce Motion, grows
// it from a scale about an anchor with the pop spring; a dismiss fades it out (MotionSpec.exit)
// and orders the window out 0.22 s later, unless a newer show or dismiss came in between (the
// generation counts both). The phase follows from the window and the running fades. What is
// drawn reaches the window through its PanelSurface; a surface that cannot draw the motion
// shows and hides at once. Main thread only.

#include <cstdint>
#include <memory>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"

namespace crandle::ui {

// A point in unit coordinates of the content: x from the left, y from the top.
struct UnitPoint {
  double x = 0.5;
  double y = 0.5;

  static constexpr UnitPoint top() { return {0.5, 0}; }
  friend bool operator==(const UnitPoint&, const UnitPoint&) = default;
};

// The window a PanelMotion moves.
class PanelSurface {
 public:
  virtual ~PanelSurface() = default;
  virtual bool isVisible() const = 0;
  // Shows and raises the window, making it the active one when `makeKey`.
  virtual void orderFront(bool makeKey) = 0;
  virtual void orderOut() = 0;
  // Draws the content at `opacity`, scaled by `scale` about `pivot`.
  virtual void present(double opacity, double scale, UnitPoint pivot) = 0;
  // Whether the window can show the motion at all. Where it cannot, a show brings the content
  // in whole at once and a dismiss orders the window out at once: a fade that cannot run is
  // skipped, never waited for.
  virtual bool drawsMotion() const { return true; }
};

class PanelMotion {
 public:
  enum class Phase { hidden, entering, shown, leaving };

  // `surface` must outlive the motion; a pending order-out ends with the motion.
  PanelMotion(PanelSurface& surface, std::shared_ptr<Clock> clock);

  void show(double scale, UnitPoint anchor, bool makeKey, bool reduceMotion);
  void dismiss(bool reduceMotion);

  std::int64_t generation() const { return generation_; }
  Phase phase() const;
  // What is drawn now.
  double opacity() const;
  double scale() const;
  // The last fade and grow started (for a look at their timing).
  const std::optional<Animation>& fade() const { return fade_; }
  const std::optional<Animation>& grow() const { return grow_; }
  bool orderOutPending() const { return orderOut_ != nullptr; }

 private:
  bool presentAt(double at);
  void follow();

  PanelSurface& surface_;
  std::shared_ptr<Clock> clock_;
  std::int64_t generation_ = 0;
  Tween opacity_{1};
  Tween scale_{1};
  UnitPoint anchor_ = UnitPoint::top();
  bool leaving_ = false;  // a fade-out runs or holds the content at 0
  std::optional<Animation> fade_;
  std::optional<Animation> grow_;
  std::unique_ptr<ClockTicket> orderOut_;
  std::unique_ptr<ClockTicket> frames_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_PANEL_MOTION_H_
