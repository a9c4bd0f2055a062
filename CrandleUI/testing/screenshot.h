#ifndef TARVIK_CRANDLEUI_TESTING_SCREENSHOT_H_
#define TARVIK_CRANDLEUI_TESTING_SCREENSHOT_H_

// Screenshot tests of the kit's widgets: a stage (a root widget with a manual clock and a
// fixed appearance), rendering at device pixel ratio 1 on Qt's offscreen platform, PNGs in
// the test's output folder, and pixel probes against token colours composited as the widget
// paints them (±2 per channel).

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/tokens.h"

namespace crandle::ui::testing {

// The process's QApplication on the offscreen platform, made on first use, with a system
// look that asks no message bus (light, no Reduce Motion).
void ensureApplication();

// A root widget to put pieces on: its own manual clock and appearance, a plain background.
class Stage {
 public:
  explicit Stage(QSize size, AppearanceMatch appearance = AppearanceMatch::light,
                 Tone background = Tone{0xFFFFFF, 1});

  QWidget& root() { return *root_; }
  ManualClock& clock() { return *clock_; }
  const std::shared_ptr<ManualClock>& sharedClock() const { return clock_; }
  QColor background() const;
  // Shows the root (offscreen) and lets pending events run.
  void show();

 private:
  std::unique_ptr<QWidget> root_;
  std::shared_ptr<ManualClock> clock_;
  Tone background_;
};

// `widget` as drawn, at device pixel ratio 1, on a transparent image.
QImage render(QWidget& widget);
// Writes the image as <name>.png into $TARVIK_SCREENSHOTS, else "screenshots" in the working
// folder, and answers the path.
QString savePng(const QImage& image, const QString& name);

// `top` drawn over `bottom` (source over), and the screen blend of `top` over `bottom`.
QColor over(const QColor& top, const QColor& bottom);
QColor screened(const QColor& top, const QColor& bottom);
// Runs the event loop until `done` holds or `seconds` pass; whether it held. (QtTest's QTRY
// macros report to QtTest, not to GoogleTest, so the kit's tests wait with this.)
bool waitFor(const std::function<bool()>& done, double seconds = 5);

// A tone as a Qt colour.
QColor colorOf(const Tone& tone);

// The pixel at `point` is within `tolerance` of `expected` in each of r, g, b and a.
::testing::AssertionResult pixelNear(const QImage& image, QPoint point, const QColor& expected,
                                     int tolerance = 2);

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_TESTING_SCREENSHOT_H_
