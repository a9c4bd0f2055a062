#ifndef TARVIK_CRANDLEUI_BACKDROP_H_
#define TARVIK_CRANDLEUI_BACKDROP_H_

// The full-bleed background of every family window: the blur layer (a hook; Qt has no blur
// behind a window on Linux, so it reports none), the wash from Surface.windowTop to
// Surface.windowBottom, and the accent's glow from just above the top edge, screened in the
// dark appearance. Everything comes from the environment (UiEnv): accent, appearance and
// offscreen. Mouse presses it does not use go on to its window, which moves on a drag.
// The drawing is kept between frames while painting goes on and let go once painting has
// been quiet for a while (on the environment's clock), so an idle window does not hold a
// second copy of its pixels.

#include <QPixmap>
#include <QWidget>
#include <memory>
#include <string>

#include "CrandleUI/logic/backdrop_layers.h"
#include "CrandleUI/logic/clock.h"

namespace crandle::ui {

class Backdrop final : public QWidget {
 public:
  // Seconds without a paint after which the kept drawing is let go.
  static constexpr double kKeepDrawing = 1;

  explicit Backdrop(QWidget* parent = nullptr);

  // Whether this platform blurs what lies behind a window: never on Linux.
  static bool blurAvailable() { return false; }
  // Reduce Transparency: Linux desktops have no such setting.
  static bool reduceTransparency() { return false; }

  // The layers as drawn now.
  BackdropLayers layers() const;
  // Whether the last drawing is kept for the next paint.
  bool keepsDrawing() const { return !drawn_.isNull(); }

  // Paints the wash and the glow over `rect` of any painter, as the widget does.
  static void paint(QPainter& painter, const QRectF& rect, const QWidget* reader);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The last drawing, reused while size, accent, appearance and offscreen stay the same.
  QPixmap drawn_;
  std::string drawnKey_;
  std::unique_ptr<ClockTicket> letGo_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_BACKDROP_H_
