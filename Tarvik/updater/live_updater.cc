#include "Tarvik/updater/live_updater.h"

#include <QStandardPaths>

#include "Tarvik/updater/feed_updates.h"
#include "Tarvik/updater/host_update_downloads.h"
#include "Tarvik/updater/https_update_fetch.h"
#include "Tarvik/updater/update_notice.h"

namespace tarvik {

std::shared_ptr<Updater> makeLiveUpdater(LiveUpdaterSetup setup) {
  const std::string build = setup.config.value("CFBundleVersion").value_or("");
  const std::string shown = setup.config.value("CFBundleShortVersionString").value_or(build);
  std::string downloads = setup.downloadsFolder;
  if (downloads.empty())
    downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).toStdString();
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
                             .prompts = std::make_shared<UpdateNotice>(setup.calls)},
            delegate);
      });
}

crandle::ui::UpdatesState updatesStateOf(const std::shared_ptr<Updater>& updater) {
  if (!updater || !updater->configured()) return {};
  return {.configured = true,
          .canCheck = *updater->canCheck,
          .check = [weak = std::weak_ptr<Updater>(updater)] {
            if (const auto held = weak.lock()) held->check();
          }};
}

}  // namespace tarvik
