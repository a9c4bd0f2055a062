#ifndef TARVIK_CRANDLEUI_KEPT_DRAWING_H_
#define TARVIK_CRANDLEUI_KEPT_DRAWING_H_

// How long a picture a widget keeps of its own drawing is worth keeping: while paints keep
// coming (something on it or over it moves, and copying the picture saves drawing every frame
// anew), and not once painting has been quiet for a while, so an idle window holds no second
// copy of its pixels. The owner calls `painted` at each paint and drops its picture in
// `letGo`. On the widget's environment clock (or one given). Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "CrandleUI/logic/clock.h"

class QWidget;

namespace crandle::ui {

class KeptDrawing {
 public:
  // The picture is let go between kQuiet / 2 and kQuiet seconds after the last paint.
  static constexpr double kQuiet = 1;

  explicit KeptDrawing(std::function<void()> letGo);
  KeptDrawing(const KeptDrawing&) = delete;
  KeptDrawing& operator=(const KeptDrawing&) = delete;

  // Notes a paint now; whether another paint came less than kQuiet before it.
  bool painted(const QWidget& widget);
  bool painted(const std::shared_ptr<Clock>& clock);

 private:
  std::function<void()> letGo_;
  std::optional<double> last_;
  double armedAt_ = 0;
  std::unique_ptr<ClockTicket> ticket_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_KEPT_DRAWING_H_
