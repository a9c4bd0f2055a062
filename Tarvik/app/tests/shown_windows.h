#ifndef TARVIK_TARVIK_APP_TESTS_SHOWN_WINDOWS_H_
#define TARVIK_TARVIK_APP_TESTS_SHOWN_WINDOWS_H_

// The top-level windows an X server shows now, as the program tests look at them.

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvik::testing {

struct ShownWindow {
  std::uint32_t id = 0;  // the X window
  QRect frame;           // on the screen
  QString title;         // WM_NAME
  // _NET_WM_WINDOW_OPACITY, out of 0xffffffff; nothing when the window sets none (opaque).
  std::optional<std::uint32_t> opacity;
};

// The mapped children of the root window of `display`; none when it cannot be reached.
std::vector<ShownWindow> shownWindows(const QString& display);

// The images of `window`'s icon (_NET_WM_ICON) on `display`, in ARGB32; none when it has none.
std::vector<QImage> windowIcons(const QString& display, std::uint32_t window);

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_APP_TESTS_SHOWN_WINDOWS_H_
