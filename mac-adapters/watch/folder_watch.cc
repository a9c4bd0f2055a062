#include "mac-adapters/watch/folder_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "mac-adapters/watch/latency_gate.h"
#include "platform/file_status.h"
#include "platform/folder_entries.h"
#include "platform/rooted_folder.h"
#include "platform/unique_fd.h"

namespace tarvik {

using rimvale::ItemPath;

namespace {

// What a watch of a folder of the stream reports: its entries made, removed, moved in or out,
// written (at each write and when a writer closes) and changed in their attributes, and the
// folder's own attribute changes, removal and move.
constexpr std::uint32_t kStreamEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR;
// What the watch of a missing folder's parent waits for. Added to whatever the stream watches
// in the same folder, so a parent that the stream also watches keeps its stream events.
constexpr std::uint32_t kWaiterEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

std::chrono::nanoseconds nanosecondsOf(double seconds) {
  return std::chrono::nanoseconds(
      static_cast<std::int64_t>(std::ceil(std::max(seconds, 0.0) * 1e9)));
}

bool isFolderEntry(int folderFd, const platform::ListedEntry& entry) {
  if (entry.type != DT_UNKNOWN) return entry.type == DT_DIR;
  const auto status = platform::statusAt(folderFd, entry.name.c_str());
  return status && status->isFolder();
}

}  // namespace

// Everything the watch's thread runs, and the little that `stop` shares with it.
class FolderWatch::Loop {
 public:
  Loop(std::shared_ptr<const rimvale::DiskFileSystem> mac, std::vector<ItemPath> folders,
       double latency, Heard heard, std::unique_ptr<platform::FileEventSource> events, Clock clock)
      : mac_(std::move(mac)),
        folders_(std::move(folders)),
        events_(std::move(events)),
        heard_(std::move(heard)),
        clock_(std::move(clock)),
        gate_(latency) {}

  bool canRun() const { return events_ != nullptr; }
  // The thread that runs the loop, once it runs.
  std::thread::id thread() const { return runner_.load(); }

  // Makes the present folders' stream and the waiters of the missing ones; with `announce`,
  // hears each folder that appeared since the last refresh followed by what it holds.
  void refresh(bool announce);
  // Reads and delivers events until stopped.
  void run();
  // Marks the loop stopped and wakes it; off its own thread, waits for a call of `heard` or of
  // the clock under way and lets both go.
  void requestStop();

 private:
  // One inotify watch: a folder of the stream (a watched folder or one below it) and/or the
  // nearest existing parent of a missing watched folder.
  struct Watched {
    ItemPath path;  // as the caller named it
    ItemPath real;  // the Mac path it is reached at, links resolved
    bool top = false;
    bool stream = false;
    bool waiter = false;
  };
  // What one batch of events asks for beyond the paths it hears.
  struct Followups {
    bool refresh = false;
    bool overflow = false;
  };

  bool stopped() const;
  void refreshOnce(bool announce);
  // Whether each folder is still present or missing as the last refresh found it.
  bool settled() const;
  // Calls `heard` unless the list is empty or the watch was stopped.
  void send(const std::vector<ItemPath>& paths);
  // The clock's time; 0 once stopped, when no time matters any more.
  double now();
  // Where a folder really is below the Mac's folder (links inside the Mac followed), when a
  // folder is there.
  std::optional<std::string> folderAt(const ItemPath& path) const;

  void restartStream(const std::vector<std::size_t>& present);
  void watchTree(const ItemPath& path, const std::string& realRelative, bool top);
  void watchBelow(int folderFd, const ItemPath& path, const ItemPath& real);
  bool addStreamWatch(int folderFd, const ItemPath& path, const ItemPath& real, bool top);
  void unwatchTree(const ItemPath& path);
  void dropWaiters();
  void addWaiters(const std::vector<std::size_t>& missing);

  void handle(const platform::FileEvent& event, std::vector<ItemPath>& heard, Followups& followups);
  void folderArrived(const Watched& parent, const std::string& name, std::vector<ItemPath>& heard);
  // Every path below `path` (reached at `real`) through the Mac's file system, links not
  // followed, named below `path`.
  void listTree(const ItemPath& path, const ItemPath& real, std::vector<ItemPath>& out) const;
  std::vector<ItemPath> everythingPresent() const;

  const std::shared_ptr<const rimvale::DiskFileSystem> mac_;
  const std::vector<ItemPath> folders_;
  const std::unique_ptr<platform::FileEventSource> events_;

  // Held while the caller's code runs; taken before `lock_`.
  base::Mutex calls_;
  Heard heard_ TARVIK_GUARDED_BY(calls_);
  Clock clock_ TARVIK_GUARDED_BY(calls_);
  mutable base::Mutex lock_;
  bool stopped_ TARVIK_GUARDED_BY(lock_) = false;
  std::atomic<std::thread::id> runner_;

  // Owned by the thread that runs the loop (the maker's, until the thread starts).
  LatencyGate gate_;
  std::unordered_map<int, Watched> watches_;
  std::vector<std::size_t> present_;                     // indexes into folders_, in order
  std::unordered_map<std::size_t, std::string> realOf_;  // of the present folders
  bool complete_ = false;  // every present folder and everything below it has its watch
};

bool FolderWatch::Loop::stopped() const {
  base::MutexLock guard(lock_);
  return stopped_;
}

void FolderWatch::Loop::requestStop() {
  if (std::this_thread::get_id() == thread()) {
    // From inside `heard`, which holds `calls_` and is still running: let go with the loop.
    const base::MutexLock guard(lock_);
    stopped_ = true;
  } else {
    Heard heard;
    Clock clock;
    {
      const base::MutexLock calling(calls_);
      {
        const base::MutexLock guard(lock_);
        stopped_ = true;
      }
      heard = std::move(heard_);
      clock = std::move(clock_);
    }
  }
  if (events_) events_->wake();
}

void FolderWatch::Loop::send(const std::vector<ItemPath>& paths) {
  if (paths.empty()) return;
  const base::MutexLock calling(calls_);
  if (!stopped()) heard_(paths);
}

double FolderWatch::Loop::now() {
  const base::MutexLock calling(calls_);
  return stopped() ? 0 : clock_();
}

std::optional<std::string> FolderWatch::Loop::folderAt(const ItemPath& path) const {
  const auto relative = mac_->relativeOf(path);
  if (!relative) return std::nullopt;
  auto real = mac_->folder().resolved(*relative);
  if (!real || !mac_->isFolder(mac_->pathOf(*real))) return std::nullopt;
  return real;
}

void FolderWatch::Loop::refresh(bool announce) {
  // A folder that comes or goes while its watches are being set up has no watch that would
  // tell: look again until what was found holds (a folder that keeps flickering is left to
  // the next refresh).
  for (int round = 0; round < 4 && !stopped(); ++round) {
    refreshOnce(announce);
    if (settled()) return;
  }
}

bool FolderWatch::Loop::settled() const {
  for (std::size_t i = 0; i < folders_.size(); ++i) {
    const bool wasPresent = std::find(present_.begin(), present_.end(), i) != present_.end();
    if (wasPresent != folderAt(folders_[i]).has_value()) return false;
  }
  return true;
}

void FolderWatch::Loop::refreshOnce(bool announce) {
  std::vector<std::size_t> present;
  std::vector<std::size_t> missing;
  std::unordered_map<std::size_t, std::string> realOf;
  for (std::size_t i = 0; i < folders_.size(); ++i) {
    if (auto real = folderAt(folders_[i])) {
      present.push_back(i);
      realOf.emplace(i, std::move(*real));
    } else {
      missing.push_back(i);
    }
  }
  std::vector<std::size_t> newcomers;
  for (const std::size_t i : present) {
    if (std::find(present_.begin(), present_.end(), i) == present_.end()) newcomers.push_back(i);
  }
  const bool moved = realOf != realOf_;
  realOf_ = std::move(realOf);
  if (present != present_ || moved || (!present.empty() && !complete_)) {
    restartStream(present);
  } else {
    dropWaiters();
  }
  present_ = std::move(present);
  addWaiters(missing);

  if (!announce || newcomers.empty()) return;
  std::vector<ItemPath> announced;
  for (const std::size_t i : newcomers) {
    announced.push_back(folders_[i]);
    for (const rimvale::Node& node : mac_->children(mac_->pathOf(realOf_.at(i)))) {
      announced.push_back(folders_[i].appending(node.path.name()));
    }
  }
  send(announced);
}

void FolderWatch::Loop::restartStream(const std::vector<std::size_t>& present) {
  for (const auto& [watch, watched] : watches_) events_->unwatch(watch);
  watches_.clear();
  complete_ = true;
  for (const std::size_t i : present) watchTree(folders_[i], realOf_.at(i), true);
}

void FolderWatch::Loop::watchTree(const ItemPath& path, const std::string& realRelative, bool top) {
  const platform::UniqueFd folder = mac_->folder().openFolder(realRelative);
  const ItemPath real = mac_->pathOf(realRelative);
  if (!folder) {
    complete_ = false;
    return;
  }
  if (addStreamWatch(folder.get(), path, real, top)) watchBelow(folder.get(), path, real);
}

void FolderWatch::Loop::watchBelow(int folderFd, const ItemPath& path, const ItemPath& real) {
  for (const platform::ListedEntry& entry : platform::listFolder(folderFd)) {
    if (!isFolderEntry(folderFd, entry)) continue;
    const platform::UniqueFd child = platform::openFolderBelow(folderFd, entry.name);
    if (!child) continue;  // gone since it was listed, or a link after all
    const ItemPath childPath = path.appending(entry.name);
    const ItemPath childReal = real.appending(entry.name);
    if (addStreamWatch(child.get(), childPath, childReal, false)) {
      watchBelow(child.get(), childPath, childReal);
    }
  }
}

bool FolderWatch::Loop::addStreamWatch(int folderFd, const ItemPath& path, const ItemPath& real,
                                       bool top) {
  const int watch = events_->watch(folderFd, kStreamEvents);
  if (watch < 0) {
    // Most likely the user's watch limit: the next refresh tries again.
    complete_ = false;
    return false;
  }
  auto [it, fresh] =
      watches_.try_emplace(watch, Watched{.path = path, .real = real, .top = top, .stream = true});
  if (!fresh) {
    it->second.stream = true;
    it->second.top = it->second.top || top;
  }
  return true;
}

void FolderWatch::Loop::unwatchTree(const ItemPath& path) {
  for (auto it = watches_.begin(); it != watches_.end();) {
    Watched& watched = it->second;
    if (!watched.stream || watched.top || !watched.path.isSameOrInside(path)) {
      ++it;
    } else if (watched.waiter) {
      watched.stream = false;
      ++it;
    } else {
      events_->unwatch(it->first);
      it = watches_.erase(it);
    }
  }
}

void FolderWatch::Loop::dropWaiters() {
  for (auto it = watches_.begin(); it != watches_.end();) {
    if (!it->second.waiter) {
      ++it;
    } else if (it->second.stream) {
      it->second.waiter = false;
      ++it;
    } else {
      events_->unwatch(it->first);
      it = watches_.erase(it);
    }
  }
}

void FolderWatch::Loop::addWaiters(const std::vector<std::size_t>& missing) {
  std::unordered_map<ItemPath, std::string> parents;
  for (const std::size_t i : missing) {
    for (ItemPath parent = folders_[i].parent();; parent = parent.parent()) {
      if (auto real = folderAt(parent)) {
        parents.emplace(parent, std::move(*real));
        break;
      }
      if (parent.isRoot() || !mac_->relativeOf(parent)) break;
    }
  }
  for (const auto& [parent, realRelative] : parents) {
    const platform::UniqueFd folder = mac_->folder().openEntry(realRelative, O_PATH | O_DIRECTORY);
    if (!folder) continue;  // tried again at the next refresh
    const int watch = events_->watch(folder.get(), kWaiterEvents);
    if (watch < 0) continue;
    auto [it, fresh] = watches_.try_emplace(
        watch, Watched{.path = parent, .real = mac_->pathOf(realRelative), .waiter = true});
    if (!fresh) it->second.waiter = true;
  }
}

void FolderWatch::Loop::handle(const platform::FileEvent& event, std::vector<ItemPath>& heard,
                               Followups& followups) {
  if (event.mask & IN_Q_OVERFLOW) {
    followups.overflow = true;
    return;
  }
  const auto found = watches_.find(event.watch);
  if (found == watches_.end()) return;  // a watch that was ended since
  const Watched watched = found->second;
  if (watched.waiter) followups.refresh = true;
  if (event.name.empty()) {
    if (event.mask & kFolderGone) {
      if (watched.top) {
        // The folder may be back by the time the refresh looks: then it counts as new.
        std::erase_if(present_, [&](std::size_t i) { return folders_[i] == watched.path; });
        followups.refresh = true;
      }
      if (event.mask & IN_IGNORED) watches_.erase(found);
    } else if (watched.stream && !watched.top) {
      heard.push_back(watched.path);
    }
    return;
  }
  if (!watched.stream) return;
  const ItemPath path = watched.path.appending(event.name);
  heard.push_back(path);
  if (!(event.mask & IN_ISDIR)) return;
  if (event.mask & (IN_MOVED_FROM | IN_DELETE)) unwatchTree(path);
  if (event.mask & (IN_CREATE | IN_MOVED_TO)) folderArrived(watched, event.name, heard);
}

void FolderWatch::Loop::folderArrived(const Watched& parent, const std::string& name,
                                      std::vector<ItemPath>& heard) {
  const ItemPath path = parent.path.appending(name);
  const ItemPath real = parent.real.appending(name);
  const auto relative = mac_->relativeOf(real);
  if (!relative) return;
  // Watched first, then listed: what is made in it meanwhile is heard either way.
  unwatchTree(path);
  watchTree(path, *relative, false);
  listTree(path, real, heard);
}

void FolderWatch::Loop::listTree(const ItemPath& path, const ItemPath& real,
                                 std::vector<ItemPath>& out) const {
  for (const rimvale::Node& node : mac_->children(real)) {
    const ItemPath child = path.appending(node.path.name());
    out.push_back(child);
    if (node.kind == rimvale::Node::Kind::folder) listTree(child, node.path, out);
  }
}

std::vector<ItemPath> FolderWatch::Loop::everythingPresent() const {
  std::vector<ItemPath> paths;
  for (const std::size_t i : present_) listTree(folders_[i], mac_->pathOf(realOf_.at(i)), paths);
  std::unordered_set<ItemPath> seen;
  std::erase_if(paths, [&](const ItemPath& path) { return !seen.insert(path).second; });
  return paths;
}

void FolderWatch::Loop::run() {
  runner_ = std::this_thread::get_id();
  while (!stopped()) {
    std::optional<std::chrono::nanoseconds> timeout;
    if (const auto due = gate_.due()) timeout = nanosecondsOf(*due - now());
    const std::vector<platform::FileEvent> events = events_->next(timeout);
    if (stopped()) return;

    std::vector<ItemPath> heard;
    Followups followups;
    for (const platform::FileEvent& event : events) handle(event, heard, followups);
    send(gate_.take(heard, now()));
    if (followups.overflow) {
      // Events were lost: watch what lacks a watch, then hear everything once.
      complete_ = false;
      refresh(true);
      send(gate_.take(everythingPresent(), now()));
    } else if (followups.refresh) {
      refresh(true);
    }
    send(gate_.release(now()));
  }
}

FolderWatch::Clock FolderWatch::steadyClock() {
  return [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

FolderWatch::FolderWatch(std::shared_ptr<const rimvale::DiskFileSystem> mac,
                         std::vector<ItemPath> folders, double latency, Heard heard)
    : FolderWatch(std::move(mac), std::move(folders), latency, std::move(heard),
                  platform::openFileEvents(), steadyClock()) {}

FolderWatch::FolderWatch(std::shared_ptr<const rimvale::DiskFileSystem> mac,
                         std::vector<ItemPath> folders, double latency, Heard heard,
                         std::unique_ptr<platform::FileEventSource> events, Clock clock)
    : loop_(std::make_shared<Loop>(std::move(mac), std::move(folders), latency, std::move(heard),
                                   std::move(events), std::move(clock))) {
  if (!loop_->canRun()) return;
  loop_->refresh(false);
  // Never joined: the thread owns the loop with the watch, and ends once it sees the stop.
  std::thread([loop = loop_] {
    ::pthread_setname_np(::pthread_self(), "tarvik-watch");
    loop->run();
  }).detach();
}

FolderWatch::~FolderWatch() { stop(); }

void FolderWatch::stop() { loop_->requestStop(); }

}  // namespace tarvik
