/*
 * Finds the character a key gives without modifiers, so that a shortcut can be shown as the user's
 * keyboard labels it. KeyboardLayout::character turns the key code into an evdev code and looks it
 * up in the keymap that currentKeymap() keeps: the X server's where it can be read, else one
 * compiled from layout names in the environment or the system's keyboard file. A KeymapWatch notes
 * changes on the server, and the next lookup reads the keymap again. The kept state is static and
 * has no lock, so lookups belong on one thread.
 */
#include "CrandleUI/keyboard_layout.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QAbstractNativeEventFilter>
#include <QFile>
#include <QGuiApplication>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <utility>

#include "CrandleKit/keys/key_names.h"

namespace crandle::ui {
namespace {

// libxkbcommon counts references; the deleters give up the one reference held here.
struct ContextFree {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapFree {
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
using Context = std::unique_ptr<xkb_context, ContextFree>;
using Keymap = std::unique_ptr<xkb_keymap, KeymapFree>;

// Trailing blanks go first, so that a closing quote is the last character: "de" followed by a
// space gives de. A lone or unmatched quote stays.
std::string_view unquoted(std::string_view value) {
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
    value.remove_suffix(1);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

// The value of `key` in KEY=value lines; empty where absent.
std::string valueOf(std::string_view text, std::string_view key) {
  std::string value;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front())))
      line.remove_prefix(1);
    // The key counts only with '=' right after it, so a longer name that begins the same does not
    // match. The search goes on after a match, so the last assignment wins, as in a shell.
    if (line.starts_with(key) && line.substr(key.size()).starts_with('='))
      value = unquoted(line.substr(key.size() + 1));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return value;
}

// Qt's connection to the X server with XKB set up on it; none off X11.
xcb_connection_t* serverConnection() {
  if (QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || !xkb_x11_setup_xkb_extension(
                         connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
    return nullptr;
  return connection;
}

// Notes when the server says the keyboard or its map changed (a layout switch): XKB's
// new-keyboard and map notifications, which Qt asks for on its connection, and the core
// mapping notification.
class KeymapWatch final : public QAbstractNativeEventFilter {
 public:
  explicit KeymapWatch(xcb_connection_t* connection) : xkbEvent_(firstXkbEvent(connection)) {
    qApp->installNativeEventFilter(this);
  }
  ~KeymapWatch() override {
    // The watch is held in a static and can outlive the application object.
    if (QCoreApplication::instance()) qApp->removeNativeEventFilter(this);
  }

  // Whether a change came since the last call.
  bool takeChange() { return std::exchange(changed_, false); }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client: 0xA2 is event 0x22, the core mapping
    // notification.
    const std::uint8_t kind = event->response_type & ~0x80;
    // An XKB event's second byte is its own type.
    const bool xkbChange = xkbEvent_ != 0 && kind == xkbEvent_ &&
                           (event->pad0 == kXkbNewKeyboardNotify || event->pad0 == kXkbMapNotify);
    if (kind == XCB_MAPPING_NOTIFY || xkbChange) changed_ = true;
    // False lets Qt handle the event as well; the filter only looks on.
    return false;
  }

 private:
  static constexpr std::uint8_t kXkbNewKeyboardNotify = 0;
  static constexpr std::uint8_t kXkbMapNotify = 1;

  // The server assigns an extension's first event number at run time, so it has to be asked for.
  // Without the extension this gives 0, which nativeEventFilter takes as no XKB events to look
  // for.
  static std::uint8_t firstXkbEvent(xcb_connection_t* connection) {
    constexpr std::string_view kName = "XKEYBOARD";
    const auto cookie = xcb_query_extension(connection, kName.size(), kName.data());
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
    const std::uint8_t first = reply && reply->present ? reply->first_event : 0;
    // xcb hands the reply over as malloc'd memory; freeing a null one does nothing.
    std::free(reply);
    return first;
  }

  std::uint8_t xkbEvent_;
  bool changed_ = false;
};

Keymap serverKeymap(xkb_context* context, xcb_connection_t* connection) {
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
  if (device < 0) return nullptr;
  return Keymap(
      xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

LayoutNames namedLayout() {
  std::string file;
  QFile keyboard("/etc/default/keyboard");
  // A file that cannot be opened counts as empty, and layoutNamesOf then falls back to "us" unless
  // the environment names a layout.
  if (keyboard.open(QIODevice::ReadOnly)) file = keyboard.readAll().toStdString();
  return layoutNamesOf(qEnvironmentVariable("XKB_DEFAULT_LAYOUT").toStdString(),
                       qEnvironmentVariable("XKB_DEFAULT_VARIANT").toStdString(), file);
}

Keymap namedKeymap(xkb_context* context, const LayoutNames& names) {
  // The null fields (rules, model, options, and an empty variant) leave the choice to
  // libxkbcommon's defaults.
  const xkb_rule_names rules{nullptr, nullptr, names.layout.c_str(),
                             names.variant.empty() ? nullptr : names.variant.c_str(), nullptr};
  return Keymap(xkb_keymap_new_from_names(context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// The keymap in use, made again only when the layout it comes from changes.
xkb_keymap* currentKeymap() {
  // With this flag the library does not read the XKB_DEFAULT_ variables itself; namedLayout()
  // does.
  static const Context context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
  static Keymap keymap;
  static std::optional<LayoutNames> madeFrom;  // none for the server's keymap
  static xcb_connection_t* server = nullptr;   // where the keymap came from, if from a server
  static std::unique_ptr<KeymapWatch> watch;
  if (!context) return nullptr;
  // The source is settled on the first call: once names have been used, madeFrom is set and the
  // server is not tried again.
  if (!server && !madeFrom) {
    if (xcb_connection_t* connection = serverConnection()) {
      // Watching first, so that a change while the keymap is read is not missed.
      watch = std::make_unique<KeymapWatch>(connection);
      keymap = serverKeymap(context.get(), connection);
      server = keymap ? connection : nullptr;
      if (!server) watch.reset();
    }
  } else if (server && watch->takeChange()) {
    // A failed read keeps the old keymap in use. The change is already taken by then, so the next
    // read waits for another one.
    if (Keymap fresh = serverKeymap(context.get(), server)) keymap = std::move(fresh);
  }
  if (server) return keymap.get();
  const LayoutNames names = namedLayout();
  // The names are read at every call but compiled only when they differ. A failed compile is
  // remembered too and gives null until the names change.
  if (madeFrom != names) {
    keymap = namedKeymap(context.get(), names);
    madeFrom = names;
  }
  return keymap.get();
}

std::string trimmed(std::string text) {
  // Control characters count as blank, so the tab a Tab key gives becomes empty. Taking the byte
  // as unsigned keeps the bytes of multi-byte UTF-8 characters.
  const auto blank = [](unsigned char c) { return c <= 0x20 || c == 0x7F; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  return text.substr(start);
}

}  // namespace

LayoutNames layoutNamesOf(std::string_view defaultLayout, std::string_view defaultVariant,
                          std::string_view keyboardFile) {
  // Layout and variant come from the same source: with the default layout "de" and no default
  // variant, a variant in the file is ignored.
  if (!defaultLayout.empty()) return {std::string(defaultLayout), std::string(defaultVariant)};
  if (std::string layout = valueOf(keyboardFile, "XKBLAYOUT"); !layout.empty())
    return {std::move(layout), valueOf(keyboardFile, "XKBVARIANT")};
  return {"us", ""};
}

std::optional<std::string> KeyboardLayout::character(std::uint16_t macKeyCode) {
  const std::optional<std::uint16_t> evdev = KeyNames::evdevCode(macKeyCode);
  xkb_keymap* keymap = evdev ? currentKeymap() : nullptr;
  if (!keymap) return std::nullopt;
  const xkb_keysym_t* symbols = nullptr;
  // X keycodes lie 8 above evdev codes: evdev 30 is looked up as 38. The zeros are the keymap's
  // first layout and its unshifted level.
  const int count = xkb_keymap_key_get_syms_by_level(keymap, *evdev + 8, 0, 0, &symbols);
  if (count < 1) return std::nullopt;
  char utf8[16] = {};
  // The returned size counts the closing zero, so "a" gives 2, and 1 or less means there is no
  // character.
  if (xkb_keysym_to_utf8(symbols[0], utf8, sizeof utf8) <= 1) return std::nullopt;
  std::string text = trimmed(utf8);
  if (text.empty()) return std::nullopt;
  return text;
}

std::string labelOf(const Shortcut& shortcut) {
  return shortcut.display(KeyboardLayout::character(shortcut.keyCode));
}

}  // namespace crandle::ui
