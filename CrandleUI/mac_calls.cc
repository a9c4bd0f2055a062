/*
 * Binds each action of the bundle to the real system service behind it, in one constant object
 * that live() hands out by reference.
 */
#include "CrandleUI/mac_calls.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDesktopServices>

#include "CrandleUI/file_dialogs.h"
#include "CrandleUI/link_opener.h"
#include "CrandleUI/login_item.h"
#include "CrandleUI/reveal.h"

namespace crandle::ui {

const MacCalls& MacCalls::live() {
  // The static is initialised once, even with concurrent first calls. The object is never deleted,
  // so references to it stay valid while other statics are destroyed at exit.
  static const MacCalls* const calls = new MacCalls{
      .isLive = true,
      .loginStatus = [] { return LoginItem::forApp().status(); },
      .setLogin = [](bool on) { LoginItem::forApp().set(on); },
      .openLoginItems = [] { return LoginItem::openLoginItemsSettings(); },
      .quit = [] { QCoreApplication::quit(); },
      .open = [](const QUrl& url) { return LinkOpener::live().open(url); },
      .reveal =
          [](const std::vector<QUrl>& items) {
            // Passes in how to open a folder with the desktop's own handler.
            return revealItems(items, QDBusConnection::sessionBus(), [](const QUrl& folder) {
              return QDesktopServices::openUrl(folder);
            });
          },
      .openPanel = [](const OpenAsk& ask) { return runOpenDialog(ask); },
      .savePanel = [](const SaveAsk& ask) { return runSaveDialog(ask); },
      .board = std::make_shared<SystemPasteboard>(),
  };
  return *calls;
}

}  // namespace crandle::ui
