#ifndef TARVIK_RIMVALECORE_REMOVAL_LAUNCH_STOP_H_
#define TARVIK_RIMVALECORE_REMOVAL_LAUNCH_STOP_H_

// Stopping an app's launch jobs of the user's session around its removal: an agent among its
// leftovers is stopped before it moves, and the job parts inside its bundle are disabled and
// stopped as a group, and allowed again later. The three operations are handed in; labels
// come from property lists on disk, so the runner that receives them tests each one.

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/removal/journal.h"

namespace rimvale {

struct LaunchStop {
  // How a stop went.
  struct Failed {
    std::string text;  // why, for the user or the log
    friend bool operator==(const Failed&, const Failed&) = default;
  };
  struct Stopped {
    friend bool operator==(const Stopped&, const Stopped&) = default;
  };
  struct NotLoaded {
    friend bool operator==(const NotLoaded&, const NotLoaded&) = default;
  };
  using Result = std::variant<Failed, Stopped, NotLoaded>;

  std::function<Result(const std::string& label)> stopper;
  // Marks the job so that launchd does not start it again.
  std::function<void(const std::string& label)> disabler;
  // Lifts that mark; starts nothing.
  std::function<void(const std::string& label)> enabler;

  // The labels of the login items and agents inside the app's bundle that are among its own
  // nested identifiers (compared ignoring case, kept in their own case): sorted, once each.
  static std::vector<std::string> parts(const AppIdentity& app, const FileSystem& fs);

  // Disables, then stops, each part.
  void stopParts(const AppIdentity& app, const FileSystem& fs) const;
  // Enables each part again.
  void allowParts(const AppIdentity& app, const FileSystem& fs) const;

  // The remover's hook: stops a launch agent of the user's that has a label; a failed stop
  // keeps it with `couldNotStop` and the failure's text. Nothing for every other match.
  std::optional<Skip> before(const Match& match) const;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_REMOVAL_LAUNCH_STOP_H_
