/*
 * Watches two published values of the model and calls giveBack_ on each fall from busy to idle.
 */
#include "Tarvik/app/freed_memory_return.h"

#include "Tarvik/model/areas/screens_model.h"

namespace tarvik {
namespace {

bool isRunning(const ScanPhase& phase) {
  return std::holds_alternative<ScanPhase::Running>(phase.value);
}

}  // namespace

FreedMemoryReturn::FreedMemoryReturn(ScreensModel& model, std::function<void()> giveBack)
    : giveBack_(std::move(giveBack)),
      looking_(*model.looking),
      scanning_(isRunning(*model.scanPhase)) {
  lookWatch_ = model.looking.observe([this](bool looking) { follow(looking_, looking); });
  scanWatch_ = model.scanPhase.observe(
      [this](const ScanPhase& phase) { follow(scanning_, isRunning(phase)); });
}

// Only true followed by false counts as an end; a Running phase after another Running phase leaves
// `working` true and triggers nothing.
void FreedMemoryReturn::follow(bool& working, bool now) {
  const bool ended = working && !now;
  working = now;
  if (ended) giveBack_();
}

}  // namespace tarvik
