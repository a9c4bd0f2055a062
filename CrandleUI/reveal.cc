#include "CrandleUI/reveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>

namespace crandle::ui {

QString commonFolder(const std::vector<QUrl>& items) {
  QStringList common;
  bool first = true;
  for (const QUrl& item : items) {
    if (!item.isLocalFile()) continue;
    const QStringList parts =
        QFileInfo(QDir::cleanPath(item.toLocalFile())).path().split('/', Qt::SkipEmptyParts);
    if (first) {
      common = parts;
      first = false;
      continue;
    }
    qsizetype same = 0;
    while (same < common.size() && same < parts.size() && common[same] == parts[same]) ++same;
    common = common.mid(0, same);
  }
  return first ? QString() : "/" + common.join('/');
}

void revealItems(const std::vector<QUrl>& items, const QDBusConnection& bus,
                 const std::function<bool(const QUrl& folder)>& openFolder) {
  QStringList uris;
  for (const QUrl& item : items)
    if (item.isLocalFile()) uris << item.toString(QUrl::FullyEncoded);
  if (uris.isEmpty()) return;
  const QString folder = commonFolder(items);
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                     "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", "ShowItems");
  call << uris << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [watcher, folder, openFolder] {
                     if (watcher->isError()) openFolder(QUrl::fromLocalFile(folder));
                     watcher->deleteLater();
                   });
}

}  // namespace crandle::ui
