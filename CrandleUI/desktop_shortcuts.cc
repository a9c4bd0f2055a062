/*
 * Reads the shortcuts the running desktop has taken. The desktop is picked from the environment,
 * and its raw text, from gsettings on GNOME or a settings file on KDE, goes to the shared logic
 * for parsing. A missing program or a file that can't be opened gives empty text, not an error,
 * and other desktops give an empty list.
 */
#include "CrandleUI/desktop_shortcuts.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/logic/system_shortcuts.h"

namespace crandle::ui {
namespace {

const char* const kGnomeSchemas[] = {
    "org.gnome.desktop.wm.keybindings",
    "org.gnome.shell.keybindings",
    "org.gnome.settings-daemon.plugins.media-keys",
};

// The listings of the keybinding schemas; what does not finish in time is dropped.
std::string gnomeListing() {
  const QString program = QStandardPaths::findExecutable("gsettings");
  if (program.isEmpty()) return {};
  // One deadline covers the three runs together, so a slow first run leaves less time for the
  // others.
  const QDeadlineTimer deadline(qint64(SystemShortcuts::gsettingsLimit * 1000));
  std::string listing;
  for (const char* schema : kGnomeSchemas) {
    QProcess run;
    run.setProcessChannelMode(QProcess::SeparateChannels);
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(program, {"list-recursively", schema});
    if (!run.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
      run.kill();
      run.waitForFinished(1000);
      break;
    }
    // A run that fails adds nothing, and the next schema is still tried.
    if (run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
      listing += run.readAllStandardOutput().toStdString() + "\n";
  }
  return listing;
}

// KDE's file in the user's configuration folder.
std::string kdeFile() {
  QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative path is passed over like an empty one.
  if (folder.isEmpty() || QDir::isRelativePath(folder)) folder = QDir::homePath() + "/.config";
  QFile file(folder + "/kglobalshortcutsrc");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

}  // namespace

std::vector<Shortcut> SystemShortcuts::current() {
  switch (desktopOf(qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString())) {
    case Desktop::gnome:
      return shortcutsOf(gnomeShortcuts(gnomeListing()));
    case Desktop::kde:
      return shortcutsOf(kdeShortcuts(kdeFile()));
    case Desktop::other:
      break;
  }
  return {};
}

}  // namespace crandle::ui
