#include "Tarvik/app/tests/shown_windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tarvik::testing {
namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&free)>;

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

}  // namespace

std::vector<ShownWindow> shownWindows(const QString& display) {
  std::vector<ShownWindow> shown;
  xcb_connection_t* connection = xcb_connect(display.toUtf8().constData(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return shown;
  }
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
                       .title = titleOf(connection, window)});
  }
  xcb_disconnect(connection);
  return shown;
}

}  // namespace tarvik::testing
