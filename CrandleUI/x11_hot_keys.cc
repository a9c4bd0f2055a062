#include "CrandleUI/x11_hot_keys.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QObject>
#include <array>
#include <cstdlib>
#include <map>

#include "CrandleKit/keys/key_names.h"

namespace crandle::ui {
namespace {

using Modifiers = Shortcut::Modifiers;

// NumLock is Mod2 on every common keymap.
constexpr std::uint16_t kNumLock = XCB_MOD_MASK_2;
constexpr std::array<std::uint16_t, 4> kLockVariants{0, kNumLock, XCB_MOD_MASK_LOCK,
                                                     kNumLock | XCB_MOD_MASK_LOCK};
constexpr std::uint16_t kMatched =
    XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4;

std::uint16_t maskOf(Modifiers modifiers) {
  std::uint16_t mask = 0;
  if (modifiers.contains(Modifiers::control)) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers.contains(Modifiers::option)) mask |= XCB_MOD_MASK_1;
  if (modifiers.contains(Modifiers::shift)) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers.contains(Modifiers::command)) mask |= XCB_MOD_MASK_4;
  return mask;
}

struct Grab {
  xcb_keycode_t key;
  std::uint16_t mask;
};

class X11HotKeyBackend final : public HotKeyBackend, public QAbstractNativeEventFilter {
 public:
  explicit X11HotKeyBackend(xcb_connection_t* connection)
      : connection_(connection),
        root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {
    qApp->installNativeEventFilter(this);
    // Qt closes its connection as the application ends: let go of everything before.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &guard_, [this] {
      while (!grabs_.empty()) remove(grabs_.begin()->first);
      connection_ = nullptr;
    });
  }
  ~X11HotKeyBackend() override {
    if (QCoreApplication::instance()) qApp->removeNativeEventFilter(this);
  }

  bool add(const HotKeyId& id, const std::string&, const Shortcut& shortcut) override {
    const std::optional<std::uint16_t> evdev = KeyNames::evdevCode(shortcut.keyCode);
    if (!connection_ || !evdev) return false;
    const Grab grab{xcb_keycode_t(*evdev + 8), maskOf(shortcut.modifiers)};
    std::array<xcb_void_cookie_t, kLockVariants.size()> cookies;
    for (std::size_t i = 0; i < kLockVariants.size(); ++i)
      cookies[i] = xcb_grab_key_checked(connection_, 1, root_, grab.mask | kLockVariants[i],
                                        grab.key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool refused = false;
    for (const xcb_void_cookie_t& cookie : cookies) {
      // BadAccess: another client holds the combination. Any other error refuses as well.
      if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
        refused = true;
        std::free(error);
      }
    }
    if (refused) {
      ungrab(grab);  // releases only this client's own grabs
      return false;
    }
    grabs_[id] = grab;
    return true;
  }

  void remove(const HotKeyId& id) override {
    const auto found = grabs_.find(id);
    if (found == grabs_.end()) return;
    // After the application has gone its connection has too; the server freed the grabs.
    if (connection_ && QCoreApplication::instance()) ungrab(found->second);
    grabs_.erase(found);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !registry()) return false;
    const auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS) return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (press->event != root_) return false;
    for (const auto& [id, grab] : grabs_) {
      if (grab.key == press->detail && grab.mask == (press->state & kMatched)) {
        const HotKeyId pressed = id;  // firing may change the grabs
        registry()->fire(pressed);
        return true;
      }
    }
    return false;
  }

 private:
  void ungrab(const Grab& grab) {
    for (const std::uint16_t locks : kLockVariants)
      xcb_ungrab_key(connection_, grab.key, root_, grab.mask | locks);
    xcb_flush(connection_);
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
  std::map<HotKeyId, Grab> grabs_;
  QObject guard_;
};

}  // namespace

std::unique_ptr<HotKeyBackend> x11HotKeyBackend() {
  if (QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return nullptr;
  return std::make_unique<X11HotKeyBackend>(connection);
}

}  // namespace crandle::ui
