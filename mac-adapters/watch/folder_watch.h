#ifndef TARVIK_MAC_ADAPTERS_WATCH_FOLDER_WATCH_H_
#define TARVIK_MAC_ADAPTERS_WATCH_FOLDER_WATCH_H_

#include <functional>
#include <memory>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "platform/file_events.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {

// A live watch of folders of the chosen Mac: every change strictly inside them (entries made,
// removed, moved in or out, written or changed in their attributes, at any depth, also in
// folders made after the watch started) reaches `heard` under the folder names the caller
// gave, even for a folder given through a link. The watched folders themselves are never
// heard.
//
// A folder that does not exist yet is followed through its nearest existing parent: when it
// appears it is watched and announced at once, as itself followed by what it already holds.
// A watched folder that is removed or moved away is followed in the same way until it comes
// back. A folder that appears below a watched one is heard with everything it already holds.
// When the kernel lost events (its queue overflowed), every path below the present folders is
// heard once.
//
// Paths are Mac paths, reached only through the Mac's own confined folder: links inside the
// Mac are followed to find a watched folder, and never below it.
//
// The first change after at least `latency` seconds without any is heard at once; changes in
// the following `latency` seconds are gathered and heard together, each path once, in the
// order first heard.
//
// Each watch runs one thread ("tarvik-watch"). It calls `heard` and the clock holding a lock of
// the watch's own, which `stop` takes: neither may wait for a thread that is stopping the watch.
class FolderWatch {
 public:
  using Heard = std::function<void(const std::vector<rimvale::ItemPath>&)>;
  // Seconds of a steady clock.
  using Clock = std::function<double()>;
  static Clock steadyClock();

  // Watches `folders` (in the caller's order) over inotify. Watching has begun when it returns;
  // when the kernel gives no inotify instance, nothing is ever heard.
  FolderWatch(std::shared_ptr<const rimvale::DiskFileSystem> mac,
              std::vector<rimvale::ItemPath> folders, double latency, Heard heard);
  // The same over the given event source, whose time-outs measure `clock`'s seconds: tests
  // hand in what the kernel gives only under load, and a clock of their own.
  FolderWatch(std::shared_ptr<const rimvale::DiskFileSystem> mac,
              std::vector<rimvale::ItemPath> folders, double latency, Heard heard,
              std::unique_ptr<platform::FileEventSource> events, Clock clock);
  // Stops.
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Stops for good: once it returns, `heard` and the clock are never called again, and were let
  // go (from another thread than the watch's). It waits for a call of `heard` under way, never
  // for the Mac's file system: the thread, when a read of a stalled volume holds it up, ends by
  // itself once that read returns. Called from inside `heard` it returns at once, and the
  // thread ends when `heard` returns. Stopping again does nothing.
  void stop();

 private:
  class Loop;

  std::shared_ptr<Loop> loop_;  // shared with the thread, which may outlive the watch
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_WATCH_FOLDER_WATCH_H_
