#ifndef TARVIK_CRANDLEUI_BACKDROP_H_
#define TARVIK_CRANDLEUI_BACKDROP_H_

// The full-bleed background of every family window: the blur layer (a hook; Qt has no blur
// behind a window on Linux, so it reports none), the wash from Surface.windowTop to
// Surface.windowBottom, and the accent's glow from just above the top edge, screened in the
// dark appearance. Everything comes from the environment (UiEnv): accent, appearance and
// offscreen. Mouse presses it does not use go on to its window, which moves on a drag.
// The first paint after a quiet spell draws directly; the paints that follow it draw
// through a picture kept while they keep coming (KeptDrawing).

#include <QPixmap>
#include <QWidget>
#include <string>

#include "CrandleUI/kept_drawing.h"
#include "CrandleUI/logic/backdrop_layers.h"

namespace crandle::ui {

class Backdrop final : public QWidget {
 public:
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
  KeptDrawing kept_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_BACKDROP_H_
