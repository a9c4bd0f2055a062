/*
 * Asks an X server over xcb about its windows: where the viewable children of the root stand, with
 * title and opacity, and which icon images a window carries. Both entry points open a connection
 * of their own and end it before returning, so nothing is shared between calls and each answer is
 * a snapshot. A window may go away between two requests; the null reply then leaves out that
 * window, or just its title or opacity, and the rest of the answer stands.
 */
#include "Tarvik/app/tests/shown_windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tarvik::testing {
namespace {

// xcb allocates replies with malloc, so they are released with free, not delete. A failed request
// gives a null reply, for which free is not called.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&free)>;

// Reads at most 1024 four-byte units, 4096 bytes, of WM_NAME. The value has no terminating null,
// so its length is passed along; a window without the property gives an empty title.
QString titleOf(xcb_connection_t* connection, xcb_window_t window) {
  const Owned<xcb_get_property_reply_t> name(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                             nullptr),
      &free);
  if (!name) return {};
  return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                           xcb_get_property_value_length(name.get()));
}

// One connection to `display`, ended when it goes; null when the display cannot be reached.
using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
Connection connect(const QString& display) {
  // xcb_connect returns an object even when it fails, and that one too must go through
  // xcb_disconnect: reset() does this and leaves the null that the caller tests.
  Connection connection(xcb_connect(display.toUtf8().constData(), nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(connection.get())) connection.reset();
  return connection;
}

std::optional<std::uint32_t> opacityOf(xcb_connection_t* connection, xcb_window_t window) {
  static constexpr char kName[] = "_NET_WM_WINDOW_OPACITY";
  const Owned<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName),
                            nullptr),
      &free);
  if (!atom) return std::nullopt;
  const Owned<xcb_get_property_reply_t> value(
      xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1),
          nullptr),
      &free);
  // One 32-bit cardinal is 4 bytes. A window without the property gives length 0, and there is no
  // value to read then.
  if (!value || xcb_get_property_value_length(value.get()) != 4) return std::nullopt;
  return *static_cast<const std::uint32_t*>(xcb_get_property_value(value.get()));
}

}  // namespace

std::vector<QImage> windowIcons(const QString& display, std::uint32_t window) {
  std::vector<QImage> icons;
  const Connection connection = connect(display);
  if (!connection) return icons;
  static const char kName[] = "_NET_WM_ICON";
  const Owned<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(connection.get(),
                            xcb_intern_atom(connection.get(), 1, sizeof kName - 1, kName), nullptr),
      &free);
  // The atom is asked for only if it exists: NONE means that no client has named it yet, so no
  // window can have the property.
  if (!atom || atom->atom == XCB_ATOM_NONE) return icons;
  // Up to 16 MiB of cardinals: width, height, then width × height ARGB pixels, for each image.
  const Owned<xcb_get_property_reply_t> property(
      xcb_get_property_reply(
          connection.get(),
          xcb_get_property(connection.get(), 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4 << 20),
          nullptr),
      &free);
  if (!property || property->format != 32) return icons;
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
  const std::size_t count = xcb_get_property_value_length(property.get()) / 4;
  // An image takes 2 + width × height values. With count 6 and a 2 × 2 image, at moves to 2, the 4
  // pixels just fit into 6 - 2, and at ends at 6. Requiring both size values first keeps count -
  // at from wrapping below zero.
  for (std::size_t at = 0; at + 2 <= count;) {
    const std::size_t width = values[at], height = values[at + 1];
    at += 2;
    if (width == 0 || height == 0 || width * height > count - at) break;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    for (std::size_t y = 0; y < height; ++y)
      for (std::size_t x = 0; x < width; ++x)
        image.setPixel(static_cast<int>(x), static_cast<int>(y), values[at + y * width + x]);
    icons.push_back(image);
    at += width * height;
  }
  return icons;
}

std::vector<ShownWindow> shownWindows(const QString& display) {
  std::vector<ShownWindow> shown;
  xcb_connection_t* connection = xcb_connect(display.toUtf8().constData(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return shown;
  }
  // Only the first screen of the display is looked at.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const Owned<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &free);
  const int count = tree ? xcb_query_tree_children_length(tree.get()) : 0;
  for (int i = 0; i < count; ++i) {
    const xcb_window_t window = xcb_query_tree_children(tree.get())[i];
    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                        nullptr),
        &free);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    const Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &free);
    if (geometry)
      shown.push_back({.id = window,
                       .frame = QRect(geometry->x, geometry->y, geometry->width, geometry->height),
                       .title = titleOf(connection, window),
                       .opacity = opacityOf(connection, window)});
  }
  xcb_disconnect(connection);
  return shown;
}

}  // namespace tarvik::testing
