#ifndef TARVIK_CRANDLEUI_MENU_BAR_PANEL_H_
#define TARVIK_CRANDLEUI_MENU_BAR_PANEL_H_

// The panel a family app shows under its status item: a frameless, stay-on-top tool window,
// translucent, its content clipped to radius 24 with a 1 px inner stroke of Surface.cardStroke
// (and a window mask of that shape for desktops without a compositor). Each show measures the
// content, places the panel under the tray icon (panel_rules.h) and brings it in with the
// panel motion, drawn through a MotionEffect on the content; on X11, where that effect cannot
// draw, the panel shows and hides at once. It closes on Escape, when it
// loses activation, on a desktop switch and on request; every close runs `onClose`. A tray
// activation toggles it (or runs its owner's toggle), except the click that just closed it.
// Main thread only.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "CrandleUI/desktop_switches.h"
#include "CrandleUI/logic/panel_motion.h"
#include "CrandleUI/logic/panel_rules.h"

namespace crandle::ui {

class MotionEffect;
class StatusAnchor;

class MenuBarPanel final : public QObject {
 public:
  // Linux has no per-window capture exclusion: the sharing type is kept and does nothing.
  enum class Sharing { none, readOnly, readWrite };

  // `content` is built once, here. The clock is the live one unless given; `switches` is the
  // live desktop-switch source unless given.
  MenuBarPanel(StatusAnchor& anchor, const std::function<QWidget*()>& content,
               std::shared_ptr<Clock> clock = nullptr,
               std::unique_ptr<DesktopSwitches> switches = nullptr);
  ~MenuBarPanel() override;

  void show(Sharing sharing = Sharing::readOnly);
  void close();
  void pressEscape() { close(); }
  bool isShown() const { return shown_; }
  void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
  // When set, a tray activation that would open or close the panel runs `toggle` instead, so
  // its owner can get ready before the panel shows. The click that just closed it still does
  // nothing.
  void setOnToggle(std::function<void()> toggle) { onToggle_ = std::move(toggle); }
  // The panel while it is shown, else nothing.
  QWidget* window() const;

  // What tests look at: the window (always), the drawn content and the motion.
  QWidget* panelWindow() const { return window_; }
  QWidget* content() const { return content_; }
  MotionEffect* effect() const { return effect_; }
  const PanelMotion& motion() const { return *motion_; }
  Sharing sharing() const { return sharing_; }
  DesktopSwitches& desktopSwitches() const { return *switches_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Surface;

  void activated();
  void refit();
  PanelSize measure() const;

  StatusAnchor& anchor_;
  std::shared_ptr<Clock> clock_;
  std::unique_ptr<DesktopSwitches> switches_;
  QPointer<QWidget> window_;
  QWidget* frame_ = nullptr;
  QWidget* content_ = nullptr;
  MotionEffect* effect_ = nullptr;
  std::unique_ptr<Surface> surface_;
  std::unique_ptr<PanelMotion> motion_;
  PanelPlacement placement_;
  PanelCloseRule closeRule_;
  Sharing sharing_ = Sharing::readOnly;
  bool shown_ = false;
  std::function<void()> onClose_;
  std::function<void()> onToggle_;
  QMetaObject::Connection switchWatch_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_MENU_BAR_PANEL_H_
