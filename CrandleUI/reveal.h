#ifndef TARVIK_CRANDLEUI_REVEAL_H_
#define TARVIK_CRANDLEUI_REVEAL_H_

// Shows files selected in the desktop's file manager: org.freedesktop.FileManager1.ShowItems
// on the session bus with the items as percent-encoded file URIs, in order. Where no file
// manager is on the bus, or the one there answers with an error, the items' common folder is
// opened instead. The call does not wait for the file manager's answer. Main thread only.

#include <QDBusConnection>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

namespace crandle::ui {

// The deepest folder that holds every local item; empty for no local items.
QString commonFolder(const std::vector<QUrl>& items);

// False when nothing took the items: no local item, or neither a file manager on the bus nor
// `openFolder`.
bool revealItems(const std::vector<QUrl>& items, const QDBusConnection& bus,
                 const std::function<bool(const QUrl& folder)>& openFolder);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_REVEAL_H_
