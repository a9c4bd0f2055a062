#ifndef TARVIK_TARVIK_UPDATER_LIVE_UPDATER_H_
#define TARVIK_TARVIK_UPDATER_LIVE_UPDATER_H_

// The application's updater as it runs: the project's own framework over HTTPS, kept downloads
// in the user's Downloads folder and the notices of UpdateNotice; and the updates row the
// settings window's general tab is given. Main thread only.

#include <memory>

#include "CrandleUI/general_settings_tab.h"
#include "CrandleUI/mac_calls.h"
#include "Tarvik/model/main_loop.h"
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

// The general tab's updates row: set up when `updater` has a framework; `check` holds the
// updater weakly and does nothing once it is gone. Not set up for a null updater.
crandle::ui::UpdatesState updatesStateOf(const std::shared_ptr<Updater>& updater);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_UPDATER_LIVE_UPDATER_H_
