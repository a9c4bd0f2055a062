#ifndef TARVIK_CRANDLEUI_HOT_KEY_BACKENDS_H_
#define TARVIK_CRANDLEUI_HOT_KEY_BACKENDS_H_

// The process's one hot-key registry and the backend it drives, chosen once from the session:
// X11 grabs where the application runs on xcb outside a Wayland session; else the
// GlobalShortcuts portal where the session bus offers it (its refusals arrive after `set`
// returns); else none at all: then every binding is refused, so the application can say
// plainly that global shortcuts are unavailable here. Main thread only.

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/logic/hot_keys.h"

namespace crandle::ui {

enum class HotKeyRoute { x11, portal, unavailable };

// The route of a session: its Qt platform name, XDG_SESSION_TYPE, and whether the session
// bus offers the GlobalShortcuts portal.
HotKeyRoute hotKeyRoute(const QString& platform, const QString& sessionType, bool portalOffered);

// A backend that refuses every binding.
std::unique_ptr<HotKeyBackend> unavailableHotKeys();
// The backend of this session's route.
std::unique_ptr<HotKeyBackend> liveHotKeyBackend();

// The registry over liveHotKeyBackend(), made on first use (after the QGuiApplication) and
// kept for the life of the process.
HotKeys& sharedHotKeys();

// Whether this program was built for debugging (without NDEBUG).
constexpr bool isDebugBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

// Start-up: `keys` (normally sharedHotKeys()) takes the bindings when HotKeys::allowed says
// so for the launch's arguments and build, and the names refused at once come back;
// otherwise nothing is registered and nothing comes back. So "--no-hotkeys" counts only in
// debug builds.
std::optional<HotKeys::Names> installHotKeysAtLaunch(HotKeys& keys,
                                                     std::map<std::string, Shortcut> bindings,
                                                     HotKeys::Handler handler,
                                                     const std::vector<std::string>& arguments,
                                                     bool debugBuild = isDebugBuild());

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_HOT_KEY_BACKENDS_H_
