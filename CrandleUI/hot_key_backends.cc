/*
 * Picks the mechanism that serves global shortcuts in this session and builds it. hotKeyRoute
 * decides from plain values alone; liveHotKeyBackend feeds it the running session's values and
 * falls back to a backend that refuses every binding. sharedHotKeys keeps one registry over the
 * result, and installHotKeysAtLaunch hands a registry its bindings.
 */
#include "CrandleUI/hot_key_backends.h"

#include <QGuiApplication>

#include "CrandleUI/portal_hot_keys.h"
#include "CrandleUI/x11_hot_keys.h"

namespace crandle::ui {
namespace {

class Unavailable final : public HotKeyBackend {
 public:
  bool add(const HotKeyId&, const std::string&, const Shortcut&) override { return false; }
  void remove(const HotKeyId&) override {}
};

}  // namespace

HotKeyRoute hotKeyRoute(const QString& platform, const QString& sessionType, bool portalOffered) {
  // An xcb application inside a Wayland session does not take this route: it goes on to the portal
  // test.
  if (platform == "xcb" && sessionType != "wayland") return HotKeyRoute::x11;
  return portalOffered ? HotKeyRoute::portal : HotKeyRoute::unavailable;
}

std::unique_ptr<HotKeyBackend> unavailableHotKeys() { return std::make_unique<Unavailable>(); }

std::unique_ptr<HotKeyBackend> liveHotKeyBackend() {
  const QString platform = QGuiApplication::platformName();
  const QString session = qEnvironmentVariable("XDG_SESSION_TYPE");
  // The bus is asked only where X11 grabs do not serve.
  const bool x11 = hotKeyRoute(platform, session, false) == HotKeyRoute::x11;
  const QDBusConnection bus = QDBusConnection::sessionBus();
  switch (hotKeyRoute(platform, session, !x11 && PortalHotKeys::offered(bus))) {
    case HotKeyRoute::x11:
      // Without a grab backend the result is the refusing one, not the portal, which was not asked
      // about on this route.
      if (auto grabs = x11HotKeyBackend()) return grabs;
      break;
    case HotKeyRoute::portal:
      return std::make_unique<PortalHotKeys>(bus);
    case HotKeyRoute::unavailable:
      break;
  }
  return unavailableHotKeys();
}

HotKeys& sharedHotKeys() {
  static HotKeys keys(liveHotKeyBackend());
  return keys;
}

std::optional<HotKeys::Names> installHotKeysAtLaunch(HotKeys& keys,
                                                     std::map<std::string, Shortcut> bindings,
                                                     HotKeys::Handler handler,
                                                     const std::vector<std::string>& arguments,
                                                     bool debugBuild) {
  // An empty optional means that nothing was tried, unlike an empty set of refused names.
  if (!HotKeys::allowed(arguments, debugBuild)) return std::nullopt;
  return keys.set(std::move(bindings), std::move(handler));
}

}  // namespace crandle::ui
