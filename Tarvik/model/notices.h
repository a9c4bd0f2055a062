#ifndef TARVIK_TARVIK_MODEL_NOTICES_H_
#define TARVIK_TARVIK_MODEL_NOTICES_H_

// The one object that talks to the desktop's notification center: it asks for permission at
// most once per process and never twice at the same time, and posts a notification only once
// permission is there. Loop thread only; the center's calls answer through completions, which
// may come on a later turn.

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "Tarvik/model/waiters.h"
#include "TarvikCore/app/first_run.h"

namespace tarvik {

class Notices {
 public:
  // What the center says of this application's notifications.
  enum class Status { notDetermined, denied, authorized, provisional, ephemeral };

  // A refusal of the center: the error's name (its domain) and its code.
  struct Error {
    std::string name;
    long code;
  };

  // The center's three calls.
  struct Center {
    std::function<void(std::function<void(Status)>)> status;
    // Asks the user; answers whether notifications were allowed, or the center's error.
    std::function<void(std::function<void(std::variant<bool, Error>)>)> ask;
    // Shows one notification at once; answers the center's error when it refused.
    std::function<void(const std::string& id, const std::string& title, const std::string& line,
                       std::function<void(std::optional<Error>)>)>
        add;
  };

  // Refusals are logged under `subsystem` (the bundle identifier), category "notices".
  Notices(Center center, std::string subsystem);

  // Whether notifications may be shown now, asking the user when that was never decided. Asks
  // that arrive while one runs share its answer; `changed` runs after each finished ask.
  void ask(std::function<void(bool)> done);
  // Posts one notification when allowed; a refusal of the center is logged, never retried.
  void post(std::string id, std::string title, std::string line);
  // Reads the center's status into `known` and answers it.
  void readState(std::function<void(FirstRun::Notify)> done);

  bool failed() const { return failed_; }
  const std::optional<FirstRun::Notify>& known() const { return known_; }
  // Replaces the action called after each finished ask.
  void watch(std::function<void()> changed) { changed_ = std::move(changed); }

  static FirstRun::Notify notifyOf(Status status);

 private:
  void requestPermission(std::function<void(bool)> done);
  void askedAnswer(const std::variant<bool, Error>& answer, const std::function<void(bool)>& done);
  void log(std::string text) const;

  Center center_;
  std::string subsystem_;
  std::optional<FirstRun::Notify> known_;
  bool asked_ = false;
  Waiters<bool> asking_;
  bool failed_ = false;
  std::function<void()> changed_ = [] {};
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_NOTICES_H_
