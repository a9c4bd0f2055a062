#ifndef TARVIK_TARVIK_LIVE_LIVE_WATCH_H_
#define TARVIK_TARVIK_LIVE_LIVE_WATCH_H_

// The model's folder watches on the chosen Mac: inotify through the Mac's own confined disk.

#include <functional>
#include <memory>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "Tarvik/model/watch_handle.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {

// How long a watch gathers changes before it tells them: one second.
inline constexpr double kWatchLatency = 1.0;

// A new watch over `folders` of the Mac served by `mac`; `heard` runs on the watch's own
// thread with each batch of changed paths.
std::shared_ptr<WatchHandle> watchMacFolders(
    std::shared_ptr<const rimvale::DiskFileSystem> mac, std::vector<rimvale::ItemPath> folders,
    std::function<void(const std::vector<rimvale::ItemPath>&)> heard);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_LIVE_LIVE_WATCH_H_
