#ifndef TARVIK_TARVIK_SCREENS_LOGIC_FIRST_RUN_FLOW_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_FIRST_RUN_FLOW_H_

// The first run's state: the step it shows (saved in the settings on every move, so a relaunch
// resumes there), the notification permission as last read, what each button does, and the
// hand-over to the normal start, which happens exactly once. It reaches its window, the Full
// Disk Access monitor and the notification calls only through `FirstRunPorts`, so it runs
// without Qt. Loop thread only; answers that arrive after the flow is gone do nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tarvik/model/published.h"
#include "TarvikCore/app/first_run.h"

namespace tarvik {
class SharedModel;
}

namespace tarvik::screens {

struct FirstRunPorts {
  // Closes the flow's window without finishing it.
  std::function<void()> closeWindow;
  // Whether Full Disk Access is granted now.
  std::function<bool()> fullDiskAccess;
  // Opens the Full Disk Access settings through the monitor.
  std::function<void()> openAccessSettings;
  // Opens the application's page of the notification settings.
  std::function<void()> openNotificationSettings;
  // Reads the notification permission; `done` gets the answer, at once or later.
  std::function<void(std::function<void(FirstRun::Notify)> done)> notifyState;
  // Asks for the permission; `done` runs once the request ended.
  std::function<void(std::function<void(bool allowed)> done)> notifyAsk;
  // Hands over to the normal start, with a quick scan or without.
  std::function<void(bool runQuickScan)> finish;
  // Starts a new instance, which quits this one; false when it did not start.
  std::function<bool()> reopen;
};

class FirstRunFlow final : public std::enable_shared_from_this<FirstRunFlow> {
  struct Made {};

 public:
  // Opens at `savedStep` limited to 0...2, with the permission not asked yet.
  static std::shared_ptr<FirstRunFlow> make(std::shared_ptr<SharedModel> model, int savedStep,
                                            FirstRunPorts ports);
  FirstRunFlow(Made, std::shared_ptr<SharedModel> model, int savedStep, FirstRunPorts ports);

  // Carries out one button of the pages.
  void perform(FirstRun::Action action);
  // Moves to `step` limited to 0...2 and saves it as `firstRunStep`.
  void setStep(int step);
  // The window was closed: hands over without a scan unless the flow is already leaving.
  void windowClosed();
  // The application quits: a later close of the window hands nothing over.
  void quitting() { leaving_ = true; }
  // Reads the permission into `notify`. Each read carries a number and only the newest read's
  // answer is kept, so a late answer to an older read never overwrites a newer one.
  void refreshNotify();
  // Asks for the permission, then reads it again.
  void askNotify();

  bool leaving() const { return leaving_; }
  const std::shared_ptr<SharedModel>& model() const { return model_; }

  Published<int> step;
  Published<FirstRun::Notify> notify{FirstRun::Notify::notAsked};

 private:
  void handOver(bool runQuickScan);

  std::shared_ptr<SharedModel> model_;
  FirstRunPorts ports_;
  bool leaving_ = false;
  std::uint64_t lastRead_ = 0;
};

// One button of the first run's foot bar.
struct FirstRunBarButton {
  // A text link in the accent's ink, or a large capsule.
  enum class Form { link, pill };

  FirstRun::Action action;
  std::string title;
  Form form;
  bool prominent;
  // The keys that press it.
  bool takesReturn;
  bool takesEscape;

  friend bool operator==(const FirstRunBarButton&, const FirstRunBarButton&) = default;
};

// The foot bar of `step`, left to right: the step's buttons less those the pages offer
// themselves (the settings links and Allow).
std::vector<FirstRunBarButton> firstRunBar(int step, bool fullDiskAccess, FirstRun::Notify notify);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_FIRST_RUN_FLOW_H_
