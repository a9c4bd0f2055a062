#ifndef TARVIK_RIMVALECORE_TESTS_FAKE_UPDATE_DOOR_H_
#define TARVIK_RIMVALECORE_TESTS_FAKE_UPDATE_DOOR_H_

// An update door over an in-memory Mac that records every call in order. By default an install
// goes well: the work folder is "/work/<app name>", the download succeeds, the archive unpacks
// into one bundle of the app's identifier with the build `freshBuild`, and every check passes.
// Tests change the answers through the public fields before the run.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/removal/trash.h"
#include "RimvaleCore/tests/app_fixture.h"
#include "RimvaleCore/updates/update_door.h"
#include "RimvaleCore/updates/update_finding.h"
#include "base/mutex.h"

namespace rimvale {

// Steps in test messages: the case's index and, for a failure, the failure's.
inline void PrintTo(const UpdateStep& step, std::ostream* out) {
  *out << "step " << step.kind.index();
  if (const auto* failed = std::get_if<UpdateStep::Failed>(&step.kind))
    *out << " failure " << failed->failure.kind.index();
}

}  // namespace rimvale

namespace rimvale::test_doubles {

// The calls of a door, as short texts such as "trash /Applications/A.app".
class CallLog {
 public:
  void add(std::string call) {
    const base::MutexLock guard(lock_);
    calls_.push_back(std::move(call));
  }
  std::vector<std::string> all() const {
    const base::MutexLock guard(lock_);
    return calls_;
  }
  // The calls that begin with `verb` and a blank.
  std::vector<std::string> of(const std::string& verb) const {
    std::vector<std::string> found;
    for (const std::string& call : all())
      if (call.starts_with(verb + " ")) found.push_back(call);
    return found;
  }

 private:
  mutable base::Mutex lock_;
  std::vector<std::string> calls_ TARVIK_GUARDED_BY(lock_);
};

// The in-memory Trash, logging each move; moves of the paths in `failingTrashes` and
// `failingRestores` fail.
class LoggingTrash final : public Trash {
 public:
  LoggingTrash(std::shared_ptr<MemoryFileSystem> fs, std::shared_ptr<CallLog> log)
      : inner_(std::move(fs), ItemPath("/Trash")), log_(std::move(log)) {}

  std::set<ItemPath> failingRestores;
  std::set<ItemPath> failingTrashes;

  bool hasTrash(const ItemPath& path) const override { return inner_.hasTrash(path); }
  TrashResult trash(const ItemPath& path) override {
    log_->add("trash " + path.string());
    if (failingTrashes.contains(path)) return FileFailure::of(FileError::fileWriteVolumeReadOnly);
    return inner_.trash(path);
  }
  RestoreResult restore(const ItemPath& trashed, const ItemPath& original) override {
    log_->add("restore " + trashed.string() + " -> " + original.string());
    if (failingRestores.contains(trashed)) return FileFailure::of(FileError::fileWriteFileExists);
    return inner_.restore(trashed, original);
  }

 private:
  MemoryTrash inner_;
  std::shared_ptr<CallLog> log_;
};

struct FakeMac {
  std::shared_ptr<MemoryFileSystem> fs = std::make_shared<MemoryFileSystem>(base::Date(1000));
  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  std::shared_ptr<LoggingTrash> trash = std::make_shared<LoggingTrash>(fs, log);

  // Answers the tests may change.
  std::optional<std::int64_t> free;                            // of every work folder
  std::optional<base::Bytes> archiveBytes = base::Bytes{};     // what `bytes` reads
  std::function<UnpackResult(const ItemPath& into)> unpacked;  // default: one bundle
  std::string freshBuild = "101";
  bool quitEnds = true;  // `quit` ends the app
  bool teamMet = true;
  bool gatekeeperPasses = true;
  bool opens = true;
  bool moveFails = false;
  std::optional<ToolOutput> brewAnswer = ToolOutput{0, ""};
  std::function<void(const DownloadProgress&, std::stop_token)> downloading = {};

  FakeMac() { fs->folder("/Trash"); }

  // An installed app at "/Applications/<name>.app" of the team "TEAM1", build 100.
  AppIdentity app(const std::string& name) {
    AppIdentity identity = appAt("/Applications/" + name + ".app", "com.maker." + name);
    identity.signature.teamID = "TEAM1";
    identity.build = "100";
    fs->folder(identity.path.string());
    return identity;
  }

  UpdateDoor door() {
    return UpdateDoor{
        .download = [this](const base::Url& url, const ItemPath& to, std::int64_t limit,
                           const DownloadProgress& progress,
                           std::stop_token stop) -> std::optional<FileFailure> {
          log->add("download " + url.text() + " " + to.string() + " " + std::to_string(limit));
          if (downloading) downloading(progress, stop);
          if (stop.stop_requested()) return FileFailure::of(FileError::cancelled);
          fs->file(to.string(), "archive");
          return std::nullopt;
        },
        .freeSpace =
            [this](const ItemPath& path) {
              log->add("freeSpace " + path.string());
              return free;
            },
        .bytes =
            [this](const ItemPath& path) {
              log->add("bytes " + path.string());
              return archiveBytes;
            },
        .unpack = [this](const ItemPath& archive, UpdateRoute::Archive, const ItemPath& into,
                         std::stop_token) -> UnpackResult {
          log->add("unpack " + archive.string() + " " + into.string());
          if (unpacked) return unpacked(into);
          const ItemPath bundle = into.appending(into.parent().name() + ".app");
          fs->folder(bundle.string());
          return std::vector<ItemPath>{bundle};
        },
        .read = [this](const ItemPath& path) -> std::optional<AppIdentity> {
          const std::string name(deletingPathExtension(path.name()));
          AppIdentity identity = appAt(path.string(), "com.maker." + name);
          identity.build = freshBuild;
          return identity;
        },
        .meetsTeam =
            [this](const ItemPath& path, const std::string& team) {
              log->add("meetsTeam " + path.string() + " " + team);
              return teamMet;
            },
        .gatekeeper =
            [this](const ItemPath& path, std::stop_token) {
              log->add("gatekeeper " + path.string());
              return gatekeeperPasses;
            },
        .trash = trash,
        .move = [this](const ItemPath& from, const ItemPath& to) -> std::optional<FileFailure> {
          log->add("move " + from.string() + " -> " + to.string());
          if (moveFails) return FileFailure::of(FileError::fileWriteFileExists);
          if (const auto error = fs->move(from, to)) return FileFailure::of(*error);
          return std::nullopt;
        },
        .workFolder = [this](const ItemPath& app) -> std::variant<ItemPath, FileFailure> {
          const ItemPath work("/work/" + std::string(deletingPathExtension(app.name())));
          fs->folder(work.string());
          return work;
        },
        .running =
            [this](const AppIdentity& app) {
              const base::MutexLock guard(lock_);
              return runningApps_.contains(app.bundleID);
            },
        .quit =
            [this](const AppIdentity& app) {
              log->add("quit " + app.path.string());
              const base::MutexLock guard(lock_);
              if (quitEnds) runningApps_.erase(app.bundleID);
            },
        .launch = [this](const ItemPath& path) { log->add("launch " + path.string()); },
        .brew =
            [this](const std::vector<std::string>& arguments, double seconds, std::stop_token) {
              std::string call = "brew";
              for (const std::string& argument : arguments) call += " " + argument;
              log->add(call + " " + std::to_string(static_cast<int>(seconds)));
              return brewAnswer;
            },
        .open =
            [this](const base::Url& url, std::stop_token) {
              log->add("open " + url.text());
              return opens;
            },
        .quitWait = std::chrono::milliseconds(300),
    };
  }

  // The apps that run, by bundle identifier.
  void setRunning(std::set<std::string> bundleIDs) {
    const base::MutexLock guard(lock_);
    runningApps_ = std::move(bundleIDs);
  }

 private:
  base::Mutex lock_;
  std::set<std::string> runningApps_ TARVIK_GUARDED_BY(lock_);
};

// A finding of `app` with the route given.
inline UpdateFinding findingOf(const AppIdentity& app, UpdateRoute::Route route,
                               std::string version = "2.0") {
  return UpdateFinding::make(app, UpdateFinding::Source::feed, std::move(version), std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::move(route));
}

// An install of a zip archive at "https://dl.example.com/<name>.zip" with the build "101".
inline UpdateRoute::Install installOf(const std::string& name,
                                      std::optional<std::int64_t> size = std::nullopt) {
  return UpdateRoute::Install{AppcastItem{
      .version = "101", .size = size, .url = "https://dl.example.com/" + name + ".zip"}};
}

}  // namespace rimvale::test_doubles

#endif  // TARVIK_RIMVALECORE_TESTS_FAKE_UPDATE_DOOR_H_
