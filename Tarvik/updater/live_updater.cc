/*
 * Builds an updater that drives FeedUpdates over an HTTPS fetch, a downloads folder and
 * message-box notices, and gives the settings window a source that reads the updater without
 * keeping it alive. The source takes a strong pointer for the length of one call, so each call
 * meets either a live updater or the gone case.
 */
#include "Tarvik/updater/live_updater.h"

#include <QStandardPaths>

#include "Tarvik/updater/feed_updates.h"
#include "Tarvik/updater/host_update_downloads.h"
#include "Tarvik/updater/https_update_fetch.h"
#include "Tarvik/updater/update_notice.h"

namespace tarvik {

std::shared_ptr<Updater> makeLiveUpdater(LiveUpdaterSetup setup) {
  const std::string build = setup.config.value("CFBundleVersion").value_or("");
  // Without a short version the build is shown: a config with only CFBundleVersion "220" shows
  // "220".
  const std::string shown = setup.config.value("CFBundleShortVersionString").value_or(build);
  std::string downloads = setup.downloadsFolder;
  if (downloads.empty())
    downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).toStdString();
  // The factory captures `setup` and the local strings by reference, so it has to run inside
  // Updater's constructor, before this function returns.
  return std::make_shared<Updater>(
      setup.config, *setup.loop,
      [&](const screens::UpdateSetup& updates, UpdateFramework::Delegate& delegate) {
        return std::make_unique<FeedUpdates>(
            FeedUpdatesSetup{.setup = updates,
                             .runningVersion = build,
                             .runningDisplayVersion = shown,
                             .loop = setup.loop,
                             .workers = setup.workers,
                             .fetch = std::make_shared<HttpsUpdateFetch>(setup.http),
                             .downloads = std::make_shared<HostUpdateDownloads>(downloads),
                             .prompts = std::make_shared<UpdateNotice>(setup.config.product().name,
                                                                       setup.calls)},
            delegate);
      });
}

namespace {

class UpdaterSource final : public screens::UpdatesSource {
 public:
  explicit UpdaterSource(std::weak_ptr<Updater> updater) : updater_(std::move(updater)) {}

  bool configured() const override {
    const auto held = updater_.lock();
    return held && held->configured();
  }
  bool canCheck() const override {
    const auto held = updater_.lock();
    return held && *held->canCheck;
  }
  void check() override {
    if (const auto held = updater_.lock()) held->check();
  }
  Observation observe(std::function<void()> changed) override {
    const auto held = updater_.lock();
    if (!held) return {};
    // The new value is dropped; the observer has to read `canCheck` again.
    return held->canCheck.observe([changed = std::move(changed)](bool) { changed(); });
  }

 private:
  std::weak_ptr<Updater> updater_;
};

}  // namespace

std::shared_ptr<screens::UpdatesSource> updatesSourceOf(const std::shared_ptr<Updater>& updater) {
  // A null `updater` makes an empty weak pointer, which `lock` treats like one whose updater is
  // gone.
  return std::make_shared<UpdaterSource>(updater);
}

}  // namespace tarvik
