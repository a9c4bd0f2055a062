/*
 * Puts the adapters' FolderWatch behind the model's WatchHandle, so that the holder can stop a
 * watch without knowing the adapter.
 */
#include "Tarvik/live/live_watch.h"

#include "mac-adapters/watch/folder_watch.h"

namespace tarvik {

namespace {

class FolderWatchHandle final : public WatchHandle {
 public:
  // Builds the FolderWatch in place from the forwarded arguments, so it need not be copied or
  // moved.
  template <class... Arguments>
  explicit FolderWatchHandle(Arguments&&... arguments)
      : watch_(std::forward<Arguments>(arguments)...) {}

  void stop() override { watch_.stop(); }

 private:
  FolderWatch watch_;
};

}  // namespace

std::shared_ptr<WatchHandle> watchMacFolders(
    std::shared_ptr<const rimvale::DiskFileSystem> mac, std::vector<rimvale::ItemPath> folders,
    std::function<void(const std::vector<rimvale::ItemPath>&)> heard) {
  return std::make_shared<FolderWatchHandle>(std::move(mac), std::move(folders), kWatchLatency,
                                             std::move(heard));
}

}  // namespace tarvik
