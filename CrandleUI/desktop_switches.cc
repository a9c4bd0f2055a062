/*
 * Turns changes of the X11 desktop property into the switched() signal. live() builds the watcher
 * only when Qt runs on xcb and hands out a connection; otherwise it returns the plain base object,
 * which emits nothing. The watcher looks up the atom and widens the event mask while it is built,
 * then sees the application's native events until its destructor takes the filter out.
 */
#include "CrandleUI/desktop_switches.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

namespace crandle::ui {
namespace {

class X11DesktopSwitches final : public DesktopSwitches, public QAbstractNativeEventFilter {
 public:
  explicit X11DesktopSwitches(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    root_ = screen->root;
    const char name[] = "_NET_CURRENT_DESKTOP";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    // Without a reply atom_ stays XCB_ATOM_NONE, and the filter then matches no property.
    if (atom) atom_ = atom->atom;
    free(atom);
    // Adds property changes to what this client already hears of the root window.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, root_), nullptr);
    const uint32_t mask =
        (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    free(attributes);
    // The server replaces this client's whole mask here, so leaving out the old bits would cut Qt
    // off from root window events it had asked for.
    xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    qApp->installNativeEventFilter(this);
  }
  ~X11DesktopSwitches() override { qApp->removeNativeEventFilter(this); }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client. Clearing it lets both forms match: 0x9C
    // becomes 0x1C, which is 28, the number of PropertyNotify.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (atom_ != XCB_ATOM_NONE && property->window == root_ && property->atom == atom_)
      emit switched();
    // False lets Qt go on handling the event, which this class only observes.
    return false;
  }

 private:
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t atom_ = XCB_ATOM_NONE;
};

}  // namespace

std::unique_ptr<DesktopSwitches> DesktopSwitches::live() {
  if (QGuiApplication::platformName() == "xcb")
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
      if (xcb_connection_t* connection = x11->connection())
        return std::make_unique<X11DesktopSwitches>(connection);
  return std::make_unique<DesktopSwitches>();
}

}  // namespace crandle::ui
