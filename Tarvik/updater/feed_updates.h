#ifndef TARVIK_TARVIK_UPDATER_FEED_UPDATES_H_
#define TARVIK_TARVIK_UPDATER_FEED_UPDATES_H_

// The project's own update framework. It reads the appcast at the set-up's feed, picks the
// newest release above the running version and offers it; a download the user asks for is
// kept in the Downloads folder only once its Ed25519 signature verifies against the set-up's
// key. The application is installed by the system's package tools, so nothing is installed,
// opened, unpacked or run. It checks at start, every kCheckSeconds on the loop's clock and when
// the user asks, one check at a time. Network and disk work runs on the workers; everything
// else on the loop thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tarvik/model/main_loop.h"
#include "Tarvik/screens/logic/update_setup.h"
#include "Tarvik/updater/update_framework.h"
#include "Tarvik/updater/update_ports.h"

namespace tarvik {

struct FeedUpdatesSetup {
  screens::UpdateSetup setup;
  // The running CFBundleVersion, compared with each release's `version`.
  std::string runningVersion;
  // The running version as shown ("Tarvik 2.2 is the newest version.").
  std::string runningDisplayVersion;
  MainLoop* loop;
  Workers* workers;
  std::shared_ptr<const UpdateFetch> fetch;
  std::shared_ptr<const UpdateDownloads> downloads;
  std::shared_ptr<UpdatePrompts> prompts;
};

class FeedUpdates final : public UpdateFramework {
 public:
  static constexpr double kCheckSeconds = 86'400;
  static constexpr std::size_t kFeedLimit = std::size_t{1} << 20;
  static constexpr std::size_t kArchiveLimit = std::size_t{512} << 20;

  FeedUpdates(FeedUpdatesSetup setup, Delegate& delegate);
  ~FeedUpdates() override;

  // The entry to offer a user of `running` (shown as `shown`): pre-releases only to a user on a
  // pre-release, and a final release always after its own pre-releases ("2.0" beats "2.0b1").
  static crandle::UpdatePick pick(const std::vector<crandle::AppcastEntry>& entries,
                                  std::string_view running, std::string_view shown);

  void start() override;
  Observation observeCanCheck(std::function<void(bool)> observer) override;
  void checkForUpdates() override;

  // The name a download is kept under: the last segment of its address when that is a plain
  // name of letters, digits, ".", "-" and "_" not starting with "."; else "Tarvik-<version>".
  static std::string archiveName(const crandle::AppcastEntry& entry);

 private:
  void check(bool asked);
  void checked(bool asked, const std::optional<base::Bytes>& feed);
  void download(const crandle::AppcastEntry& entry);
  void schedule();
  void setChecking(bool checking);
  // Runs `work` on the workers and `done` with its result on the loop, unless this is gone.
  template <class Result>
  void offLoop(std::function<Result()> work, std::function<void(Result)> done);

  FeedUpdatesSetup setup_;
  Delegate& delegate_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Published<bool> canCheck_{true};
  bool checking_ = false;
  bool downloading_ = false;
  std::unique_ptr<LoopTimer> timer_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_UPDATER_FEED_UPDATES_H_
