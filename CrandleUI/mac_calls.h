#ifndef TARVIK_CRANDLEUI_MAC_CALLS_H_
#define TARVIK_CRANDLEUI_MAC_CALLS_H_

// A family app's bundle of system calls: opening at login, the Login Items settings,
// quitting, opening links, showing files in the file manager, the open and save dialogs and
// the clipboard. The model and the views reach the system only through one of these, so a
// recording form can stand in for the live one. Copying one shares the same actions and the
// same pasteboard. Every action runs on the main thread.

#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CrandleUI/logic/autostart_entry.h"
#include "CrandleUI/logic/dialog_setup.h"
#include "CrandleUI/pasteboard.h"

namespace crandle::ui {

struct MacCalls {
  bool isLive = false;
  std::function<LoginStatus()> loginStatus;
  // Throws std::system_error when the entry cannot be written or removed.
  std::function<void(bool on)> setLogin;
  // Whether the desktop had settings to open for them.
  std::function<bool()> openLoginItems;
  std::function<void()> quit;
  // Whether the link was opened (see LinkOpener for what may be).
  std::function<bool(const QUrl& url)> open;
  // Whether a file manager (or the folder's handler) took the items.
  std::function<bool(const std::vector<QUrl>& items)> reveal;
  // The chosen items; empty when cancelled.
  std::function<std::vector<QUrl>(const OpenAsk& ask)> openPanel;
  // Nothing when cancelled.
  std::function<std::optional<QUrl>(const SaveAsk& ask)> savePanel;
  std::shared_ptr<Pasteboard> board;

  Pasteboard& pasteboard() const { return *board; }

  // The live form, built on first use and then the same object for the life of the process:
  // the app's autostart entry, the settings router, QCoreApplication::quit, the desktop's
  // handler for https and mailto, the file manager over D-Bus, QFileDialog and the clipboard.
  static const MacCalls& live();
  static const MacCalls& standard() { return live(); }
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_MAC_CALLS_H_
