#ifndef TARVIK_CRANDLEUI_UI_ENV_H_
#define TARVIK_CRANDLEUI_UI_ENV_H_

// The kit's environment: values set on a widget for its whole subtree and read by walking
// the parents, the nearest setting winning. Setting a value repaints the subtree, so readers,
// which read at paint time, follow at once. Main thread only.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/mac_calls.h"

namespace crandle::ui {

// An action a host hands views to open its settings window. Any two compare equal.
struct SettingsOpener {
  std::function<void()> open;

  friend bool operator==(const SettingsOpener&, const SettingsOpener&) { return true; }
};

class UiEnv {
 public:
  // The accent views draw with; Accent::standard() where nothing set one.
  static void setAccent(QWidget* widget, const Accent& accent);
  static Accent accent(const QWidget* widget);

  // Drawn outside a window: pieces that animate by themselves draw a still state. False by
  // default.
  static void setOffscreen(QWidget* widget, bool offscreen);
  static bool offscreen(const QWidget* widget);

  // Shortcut fields below show their recording text as if recording (no recording starts, the
  // capsule keeps its idle look). False by default.
  static void setShowsShortcutRecording(QWidget* widget, bool shows);
  static bool showsShortcutRecording(const QWidget* widget);

  // Forces Reduce Motion on or off below the widget; nothing leaves the system's setting.
  static void setReduceMotionOverride(QWidget* widget, std::optional<bool> reduce);
  static std::optional<bool> reduceMotionOverride(const QWidget* widget);
  // The override where one is set, else the system's setting (SystemLook).
  static bool reduceMotion(const QWidget* widget);

  // Absent unless a host sets it.
  static void setShowSettings(QWidget* widget, std::optional<SettingsOpener> opener);
  static std::optional<SettingsOpener> showSettings(const QWidget* widget);

  // Dark or light for the subtree, for tests and previews; else the system's (SystemLook).
  static void setAppearance(QWidget* widget, std::optional<AppearanceMatch> appearance);
  static AppearanceMatch appearance(const QWidget* widget);

  // The clock the subtree animates on; the live clock where nothing set one.
  static void setClock(QWidget* widget, std::shared_ptr<Clock> clock);
  static std::shared_ptr<Clock> clock(const QWidget* widget);

  // The system calls of the subtree; MacCalls::live() where nothing set them.
  static void setMacCalls(QWidget* widget, MacCalls calls);
  static MacCalls macCalls(const QWidget* widget);

  // Drawn inside the glass settings window: tabs lay themselves out as glass cards. False
  // unless the settings shell sets it.
  static void setSettingsGlass(QWidget* widget, bool glass);
  static bool settingsGlass(const QWidget* widget);
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_UI_ENV_H_
