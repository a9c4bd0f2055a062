#ifndef TARVIK_TARVIK_UPDATER_LIVE_UPDATER_H_
#define TARVIK_TARVIK_UPDATER_LIVE_UPDATER_H_

// The application's updater as it runs: the project's own framework over HTTPS, kept downloads
// in the user's Downloads folder and the notices of UpdateNotice; and what the settings
// window's general tab reads of it. Main thread only.

#include <memory>

#include "CrandleUI/mac_calls.h"
#include "Tarvik/model/main_loop.h"
#include "Tarvik/screens/settings/updates_source.h"
#include "Tarvik/updater/updater.h"
#include "platform/http/http_session.h"

namespace tarvik {

struct LiveUpdaterSetup {
  // The application's Info.plist: the update keys, CFBundleVersion and
  // CFBundleShortVersionString.
  crandle::OwnerConfig config;
  MainLoop* loop;
  Workers* workers;
  crandle::ui::MacCalls calls;
  // Where downloads are kept; the desktop's Downloads folder when empty.
  std::string downloadsFolder = {};
  // For tests: the HTTPS session's trusted roots.
  platform::HttpSessionOptions http = {};
};

std::shared_ptr<Updater> makeLiveUpdater(LiveUpdaterSetup setup);

// What the general tab's updates row reads of `updater`, held weakly: set up while it has a
// framework, not set up once it is gone or for a null updater; a check once it is gone does
// nothing.
std::shared_ptr<screens::UpdatesSource> updatesSourceOf(const std::shared_ptr<Updater>& updater);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_UPDATER_LIVE_UPDATER_H_
