#include "CrandleUI/hot_key_backends.h"

#include <QGuiApplication>

#include "CrandleUI/x11_hot_keys.h"

namespace crandle::ui {
namespace {

class Unavailable final : public HotKeyBackend {
 public:
  bool add(const HotKeyId&, const std::string&, const Shortcut&) override { return false; }
  void remove(const HotKeyId&) override {}
};

}  // namespace

HotKeyRoute hotKeyRoute(const QString& platform, const QString& sessionType) {
  if (platform == "xcb" && sessionType != "wayland") return HotKeyRoute::x11;
  return HotKeyRoute::unavailable;
}

std::unique_ptr<HotKeyBackend> unavailableHotKeys() { return std::make_unique<Unavailable>(); }

std::unique_ptr<HotKeyBackend> liveHotKeyBackend() {
  const QString session = qEnvironmentVariable("XDG_SESSION_TYPE");
  if (hotKeyRoute(QGuiApplication::platformName(), session) == HotKeyRoute::x11)
    if (auto x11 = x11HotKeyBackend()) return x11;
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
  if (!HotKeys::allowed(arguments, debugBuild)) return std::nullopt;
  return keys.set(std::move(bindings), std::move(handler));
}

}  // namespace crandle::ui
