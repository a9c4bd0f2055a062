#ifndef TARVIK_CRANDLEUI_LINK_OPENER_H_
#define TARVIK_CRANDLEUI_LINK_OPENER_H_

// What opening a link may do: https and mailto links go to the desktop's handler, settings
// links to the settings router; every other scheme (file, http, javascript, custom ones) opens
// nothing and is logged, so an outside address can never start a program. Main thread only.

#include <QUrl>
#include <functional>

#include "CrandleUI/mac_calls.h"
#include "CrandleUI/settings_router.h"

namespace crandle::ui {

class LinkOpener {
 public:
  using DesktopOpener = std::function<bool(const QUrl& url)>;

  LinkOpener(SettingsRouter router, DesktopOpener desktop);
  // The live router and QDesktopServices.
  static LinkOpener live();

  // Whether the link was opened.
  bool open(const QUrl& url) const;

 private:
  SettingsRouter router_;
  DesktopOpener desktop_;
};

// Opens `url` through `calls` when there is one; nothing at all without.
void openLink(const std::optional<QUrl>& url, const MacCalls& calls = MacCalls::live());

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LINK_OPENER_H_
