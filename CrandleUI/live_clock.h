#ifndef TARVIK_CRANDLEUI_LIVE_CLOCK_H_
#define TARVIK_CRANDLEUI_LIVE_CLOCK_H_

// The live form of the kit's clock: the steady clock, one-shot Qt timers, and one frame
// timer (60 Hz) that ticks only while some subscription is held. Main thread only.

#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <vector>

#include "CrandleUI/logic/clock.h"

namespace crandle::ui {

class LiveClock final : public Clock {
 public:
  LiveClock();
  // The clock widgets use where their environment sets none.
  static std::shared_ptr<LiveClock> shared();

  double now() const override;
  std::unique_ptr<ClockTicket> after(double seconds, std::function<void()> action) override;
  std::unique_ptr<ClockTicket> everyFrame(std::function<void()> tick) override;

  struct Frame;

 private:
  void tick();

  QElapsedTimer elapsed_;
  QTimer frameTimer_;
  std::vector<std::shared_ptr<Frame>> frames_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LIVE_CLOCK_H_
