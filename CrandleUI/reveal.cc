/*
 * Asks the desktop's file manager over D-Bus to show files, with opening a folder as the fallback.
 * revealItems collects the URIs of the local items, works out their common folder up front and
 * checks the bus. The answer comes later, to a watcher that still holds the folder. Opening it is
 * left to the caller's openFolder.
 */
#include "CrandleUI/reveal.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>

namespace crandle::ui {
namespace {

const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");

// A file manager owns its name on the bus, or the bus can start one.
bool fileManagerOn(const QDBusConnection& bus) {
  const QDBusConnectionInterface* daemon = bus.interface();
  if (!daemon) return false;
  // A failed query reads as false or as an empty list, so it counts as no file manager.
  if (daemon->isServiceRegistered(kFileManager).value()) return true;
  return daemon->activatableServiceNames().value().contains(kFileManager);
}

}  // namespace

QString commonFolder(const std::vector<QUrl>& items) {
  QStringList common;
  bool first = true;
  for (const QUrl& item : items) {
    if (!item.isLocalFile()) continue;
    // cleanPath drops a trailing slash first, so a folder item counts by its parent: /a/b/ gives
    // [a], not [a, b].
    const QStringList parts =
        QFileInfo(QDir::cleanPath(item.toLocalFile())).path().split('/', Qt::SkipEmptyParts);
    if (first) {
      common = parts;
      first = false;
      continue;
    }
    qsizetype same = 0;
    while (same < common.size() && same < parts.size() && common[same] == parts[same]) ++same;
    // Keeps only the leading parts this item shares: [a, b] from /a/b/x and [a, c] from /a/c/y
    // leave [a], hence /a.
    common = common.mid(0, same);
  }
  return first ? QString() : "/" + common.join('/');
}

bool revealItems(const std::vector<QUrl>& items, const QDBusConnection& bus,
                 const std::function<bool(const QUrl& folder)>& openFolder) {
  QStringList uris;
  for (const QUrl& item : items)
    if (item.isLocalFile()) uris << item.toString(QUrl::FullyEncoded);
  if (uris.isEmpty()) return false;
  const QString folder = commonFolder(items);
  if (!fileManagerOn(bus)) return openFolder(QUrl::fromLocalFile(folder));
  QDBusMessage call = QDBusMessage::createMethodCall(kFileManager, "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", "ShowItems");
  call << uris << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
  // The answer arrives after revealItems has returned, so the lambda holds copies, and the
  // parentless watcher deletes itself.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [watcher, folder, openFolder] {
                     if (watcher->isError()) openFolder(QUrl::fromLocalFile(folder));
                     watcher->deleteLater();
                   });
  return true;
}

}  // namespace crandle::ui
