/*
 * Turns shortcuts into key grabs on the root window and the presses they catch back into calls on
 * `registry()`. `add` builds a `Grab` from the key's evdev code, the wanted modifiers and the lock
 * states, and stores it once the server has taken every variant. `nativeEventFilter` compares
 * presses with the stored grabs, and `remove` undoes one. `connection_` becomes null as the
 * application quits; from then on `add` refuses and `remove` only forgets the entry.
 */
#include "CrandleUI/x11_hot_keys.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QObject>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "CrandleKit/keys/key_names.h"

namespace crandle::ui {
namespace {

using Modifiers = Shortcut::Modifiers;

constexpr xcb_keysym_t kNumLockSymbol = 0xff7f;
// The modifier bits a press is compared on. Caps Lock, Mod2 and the pointer buttons fall outside
// it: a state of 0x16 (Control, Caps Lock, Mod2) becomes 0x04.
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

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// The modifier mask NumLock sets on this server now: that of the modifier one of whose keys
// types Num_Lock; none when no modifier has such a key.
std::uint16_t numLockMask(xcb_connection_t* connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_keycode_t first = setup->min_keycode;
  const auto keysCookie =
      xcb_get_keyboard_mapping(connection, first, setup->max_keycode - first + 1);
  // Both requests go out before either reply is awaited, which costs one round trip instead of
  // two.
  const auto modifiersCookie = xcb_get_modifier_mapping(connection);
  const Owned<xcb_get_keyboard_mapping_reply_t> keys(
      xcb_get_keyboard_mapping_reply(connection, keysCookie, nullptr), &std::free);
  const Owned<xcb_get_modifier_mapping_reply_t> modifiers(
      xcb_get_modifier_mapping_reply(connection, modifiersCookie, nullptr), &std::free);
  // Without both tables the grabs go ahead, only with no NumLock variant.
  if (!keys || !modifiers) return 0;
  const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(keys.get());
  const int symbolCount = xcb_get_keyboard_mapping_keysyms_length(keys.get());
  const int perKey = keys->keysyms_per_keycode;
  // Unused slots of the modifier map hold key code 0, which lies below `first` and must not index
  // the table.
  const auto typesNumLock = [&](xcb_keycode_t key) {
    if (key < first) return false;
    // The table is flat: with `first` 8 and 7 symbols a key, key 77 starts at (77 - 8) * 7 = 483.
    const int start = (key - first) * perKey;
    for (int i = start; i < start + perKey && i < symbolCount; ++i)
      if (symbols[i] == kNumLockSymbol) return true;
    return false;
  };
  const xcb_keycode_t* modifierKeys = xcb_get_modifier_mapping_keycodes(modifiers.get());
  const int perModifier = modifiers->keycodes_per_modifier;
  // The map lists the modifiers in mask bit order, so the row index gives the bit: row 4, Mod2,
  // returns 1 << 4 = 16.
  for (int modifier = 0; modifier < 8; ++modifier)
    for (int i = 0; i < perModifier; ++i)
      if (typesNumLock(modifierKeys[modifier * perModifier + i])) return 1 << modifier;
  return 0;
}

// The lock states a grab is repeated for, so that NumLock and Caps Lock do not hide a press.
std::vector<std::uint16_t> lockVariants(std::uint16_t numLock) {
  // A grab matches only its exact modifier state, so each lock combination needs its own: NumLock
  // on 16 gives 0, 2, 16 and 18.
  std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
  if (numLock != 0 && numLock != XCB_MOD_MASK_LOCK)
    variants.insert(variants.end(), {numLock, std::uint16_t(numLock | XCB_MOD_MASK_LOCK)});
  return variants;
}

// Keeps the lock states as they were grabbed, so `ungrab` releases the same masks even if NumLock
// has since moved to another modifier.
struct Grab {
  xcb_keycode_t key;
  std::uint16_t mask;
  std::vector<std::uint16_t> locks;  // the lock states grabbed with it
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
    // NumLock's modifier is looked up for each grab: the keymap may change meanwhile.
    const Grab grab{xcb_keycode_t(*evdev + 8), maskOf(shortcut.modifiers),
                    lockVariants(numLockMask(connection_))};
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t locks : grab.locks)
      cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, grab.mask | locks, grab.key,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // Every cookie is checked even after a refusal, since xcb holds the error of a checked request
    // until it is asked for.
    bool refused = false;
    for (const xcb_void_cookie_t& cookie : cookies) {
      // BadAccess: another client holds the combination. Any other error refuses as well.
      if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
        refused = true;
        std::free(error);
      }
    }
    // The binding holds in all its lock states or in none.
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
    // `id` may refer to the key inside this entry, as it does at quitting, so it must not be read
    // after the erase.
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
        // Leaves at once: the loop's iterator may no longer be valid after the firing.
        return true;
      }
    }
    return false;
  }

 private:
  void ungrab(const Grab& grab) {
    for (const std::uint16_t locks : grab.locks)
      xcb_ungrab_key(connection_, grab.key, root_, grab.mask | locks);
    // xcb buffers requests; without the flush the release could wait for some later one.
    xcb_flush(connection_);
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
  std::map<HotKeyId, Grab> grabs_;
  // Context of the quit connection: its destruction disconnects the lambda, which captures `this`.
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
