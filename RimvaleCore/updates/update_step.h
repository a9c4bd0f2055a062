#ifndef TARVIK_RIMVALECORE_UPDATES_UPDATE_STEP_H_
#define TARVIK_RIMVALECORE_UPDATES_UPDATE_STEP_H_

// What an update run reports: the step each app is at, why an app was not updated, and how
// each app ended. Every record here is a value, compared and hashed over its case and payload
// (or its fields in order).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/updates/update_finding.h"

namespace rimvale {

// Why an app was not updated.
struct UpdateFailure {
  // The archive cannot be fetched.
  struct Download {
    friend bool operator==(const Download&, const Download&) = default;
  };
  // Not enough free space: the bytes still missing.
  struct Space {
    std::int64_t missing;
    friend bool operator==(const Space&, const Space&) = default;
  };
  // The archive or the new bundle does not come from the app's maker.
  struct Signature {
    friend bool operator==(const Signature&, const Signature&) = default;
  };
  // Gatekeeper refused the new bundle.
  struct Gatekeeper {
    friend bool operator==(const Gatekeeper&, const Gatekeeper&) = default;
  };
  // The download is not the expected newer version.
  struct Older {
    friend bool operator==(const Older&, const Older&) = default;
  };
  // The archive cannot be unpacked.
  struct Unpack {
    friend bool operator==(const Unpack&, const Unpack&) = default;
  };
  // Not exactly one bundle of the archive is the installed app.
  struct WrongApp {
    friend bool operator==(const WrongApp&, const WrongApp&) = default;
  };
  // The app did not quit in time.
  struct StillOpen {
    friend bool operator==(const StillOpen&, const StillOpen&) = default;
  };
  // The installed app could not be moved to the Trash.
  struct Blocked {
    friend bool operator==(const Blocked&, const Blocked&) = default;
  };
  // The new bundle could not be put in place; the old one was put back.
  struct Move {
    friend bool operator==(const Move&, const Move&) = default;
  };
  // Homebrew reported a failure: the last line it printed, or "".
  struct Brew {
    std::string lastLine;
    friend bool operator==(const Brew&, const Brew&) = default;
  };
  // A tool ran out of time.
  struct Timeout {
    friend bool operator==(const Timeout&, const Timeout&) = default;
  };
  // The cask needs Terminal; the run never tries it.
  struct Terminal {
    friend bool operator==(const Terminal&, const Terminal&) = default;
  };
  // The place to open did not open.
  struct NotOpened {
    UpdateFinding::Note note;
    friend bool operator==(const NotOpened&, const NotOpened&) = default;
  };

  using Case = std::variant<Download, Space, Signature, Gatekeeper, Older, Unpack, WrongApp,
                            StillOpen, Blocked, Move, Brew, Timeout, Terminal, NotOpened>;
  Case kind;

  template <class T>
  requires std::constructible_from<Case, T> UpdateFailure(T value)
      : kind(std::move(value)) {}  // NOLINT: each case is a failure

  friend bool operator==(const UpdateFailure&, const UpdateFailure&) = default;
};

// Where one app of a run is.
struct UpdateStep {
  // In the run, not started yet.
  struct Waiting {
    friend bool operator==(const Waiting&, const Waiting&) = default;
  };
  // The archive is downloading: 0 to 100 percent.
  struct Downloading {
    int percent;
    friend bool operator==(const Downloading&, const Downloading&) = default;
  };
  // The archive is here and is being checked.
  struct Checking {
    friend bool operator==(const Checking&, const Checking&) = default;
  };
  // The swap or the Homebrew upgrade is under way or waiting its turn.
  struct Installing {
    friend bool operator==(const Installing&, const Installing&) = default;
  };
  // Done: the version now installed.
  struct Updated {
    std::string version;
    friend bool operator==(const Updated&, const Updated&) = default;
  };
  // The place where the person finishes the update was opened.
  struct Opened {
    UpdateFinding::Note note;
    friend bool operator==(const Opened&, const Opened&) = default;
  };
  // Ended without the update.
  struct Failed {
    UpdateFailure failure;
    friend bool operator==(const Failed&, const Failed&) = default;
  };
  // The run was cancelled before the change.
  struct Stopped {
    friend bool operator==(const Stopped&, const Stopped&) = default;
  };

  using Case =
      std::variant<Waiting, Downloading, Checking, Installing, Updated, Opened, Failed, Stopped>;
  Case kind;

  template <class T>
  requires std::constructible_from<Case, T> UpdateStep(T value)
      : kind(std::move(value)) {}  // NOLINT: each case is a step

  // The step `failed` carrying `failure`.
  static UpdateStep failed(UpdateFailure failure) { return Failed{std::move(failure)}; }

  // True for `updated`, `opened`, `failed` and `stopped`.
  bool finished() const;

  friend bool operator==(const UpdateStep&, const UpdateStep&) = default;
};

// The error a door operation gives when the tool it ran gave no answer in time.
struct UpdateTimeout {
  friend bool operator==(const UpdateTimeout&, const UpdateTimeout&) = default;
};

namespace UpdateRun {

// What an install changed.
struct Swap {
  AppIdentity app;  // the installed app as it was; its path now holds the new bundle
  ItemPath old;     // where the old bundle lies in the Trash

  friend bool operator==(const Swap&, const Swap&) = default;
};

// How one app ended.
struct Outcome {
  ItemPath path;                  // the installed app's path
  UpdateStep step;                // the finished step
  std::optional<Swap> swap = {};  // only an archive install's `updated` carries one

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

}  // namespace UpdateRun
}  // namespace rimvale

template <>
struct std::hash<rimvale::UpdateFailure> {
  std::size_t operator()(const rimvale::UpdateFailure& failure) const;
};
template <>
struct std::hash<rimvale::UpdateStep> {
  std::size_t operator()(const rimvale::UpdateStep& step) const;
};
template <>
struct std::hash<rimvale::UpdateRun::Swap> {
  std::size_t operator()(const rimvale::UpdateRun::Swap& swap) const;
};
template <>
struct std::hash<rimvale::UpdateRun::Outcome> {
  std::size_t operator()(const rimvale::UpdateRun::Outcome& outcome) const;
};

#endif  // TARVIK_RIMVALECORE_UPDATES_UPDATE_STEP_H_
