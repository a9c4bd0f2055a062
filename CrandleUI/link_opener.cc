/*
 * Sorts a link by its scheme and passes it to the desktop opener or the settings router, both
 * handed in at construction. A refusal decided here, or a desktop opener that answers false, is
 * logged and comes back as false; the router's answer is returned as it is, with no log line
 * added.
 */
#include "CrandleUI/link_opener.h"

#include <QDesktopServices>

namespace crandle::ui {

LinkOpener::LinkOpener(SettingsRouter router, DesktopOpener desktop)
    : router_(std::move(router)), desktop_(std::move(desktop)) {}

LinkOpener LinkOpener::live() {
  return LinkOpener(SettingsRouter::live(),
                    [](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

bool LinkOpener::open(const QUrl& url) const {
  const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
  if (!url.isValid()) {
    logUnopened(text, "not a valid address");
    return false;
  }
  const QString scheme = url.scheme().toLower();
  if (scheme == "https" || scheme == "mailto") {
    if (desktop_(url)) return true;
    logUnopened(text, "no handler opened it");
    return false;
  }
  if (Links::isSettingsLink(url.toString().toStdString()))
    return router_.open(url.toString().toStdString());
  logUnopened(text, "scheme refused");
  return false;
}

void openLink(const std::optional<QUrl>& url, const MacCalls& calls) {
  if (url) calls.open(*url);
}

}  // namespace crandle::ui
