#ifndef TARVIK_RIMVALECORE_REMOVAL_QUIT_FLOW_H_
#define TARVIK_RIMVALECORE_REMOVAL_QUIT_FLOW_H_

// The conversation that lets running apps quit before they are removed. It holds no timers and
// does no process work: the caller asks the apps to quit, looks again and reports what it saw.
// Apps are named by texts the caller chooses and compared exactly.

#include <set>
#include <string>
#include <variant>
#include <vector>

namespace rimvale {

class QuitFlow {
 public:
  // These apps were running when the flow started.
  struct Running {
    std::vector<std::string> apps;
    friend bool operator==(const Running&, const Running&) = default;
  };
  // These apps were still running at the last look.
  struct StillRunning {
    std::vector<std::string> apps;
    friend bool operator==(const StillRunning&, const StillRunning&) = default;
  };
  // The user answered; the caller is asking the apps to quit and waiting.
  struct Waiting {
    friend bool operator==(const Waiting&, const Waiting&) = default;
  };
  // Nothing is left to wait for: the removal may go on.
  struct Quit {
    friend bool operator==(const Quit&, const Quit&) = default;
  };
  using State = std::variant<Running, StillRunning, Waiting, Quit>;

  // The user's answers.
  struct Skip {  // do not wait for this app
    std::string app;
    friend bool operator==(const Skip&, const Skip&) = default;
  };
  struct AskQuit {  // ask the apps to quit
    friend bool operator==(const AskQuit&, const AskQuit&) = default;
  };
  struct ForceQuit {  // force them to quit
    friend bool operator==(const ForceQuit&, const ForceQuit&) = default;
  };
  using Ask = std::variant<Skip, AskQuit, ForceQuit>;

  // `Running` with the apps, or `Quit` at once without any.
  explicit QuitFlow(std::vector<std::string> apps);

  // Whatever the state: a skip adds the app to `skipped` and changes nothing else; quit goes
  // to `Waiting`; force quit sets `forced` for good and goes to `Waiting`.
  void asked(const Ask& ask);
  // Whatever the state: the apps of the list that are not skipped, in its order and repeats
  // kept, are `StillRunning`; none left is `Quit`.
  void checked(const std::vector<std::string>& stillRunning);

  const State& state() const { return state_; }
  const std::set<std::string>& skipped() const { return skipped_; }
  bool forced() const { return forced_; }

  friend bool operator==(const QuitFlow&, const QuitFlow&) = default;

 private:
  State state_;
  std::set<std::string> skipped_;
  bool forced_ = false;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_REMOVAL_QUIT_FLOW_H_
