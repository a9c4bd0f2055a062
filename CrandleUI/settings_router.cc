/*
 * Turns a settings link into an action on the Linux desktop. settingsTarget picks the target, and
 * open() either hands a program to the runner or makes the login item folder and hands it to the
 * folder opener. Both callables come from the constructor, and live() supplies the real ones. Each
 * failure in open() is logged and answers false.
 */
#include "CrandleUI/settings_router.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cstdlib>
#include <system_error>

#include "CrandleKit/store/kit_log.h"
#include "CrandleUI/logic/app_context.h"
#include "CrandleUI/login_item.h"
#include "platform/file_moves.h"

namespace crandle::ui {

Desktop currentDesktop() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  // getenv gives null for an unset variable, which counts as an empty desktop name here.
  return desktopOf(desktop ? desktop : "");
}

void logUnopened(std::string_view link, std::string_view why) {
  const auto context = AppContext::current();
  kitLog({.subsystem = context ? context->subsystem() : "crandle",
          .category = "links",
          .level = LogMessage::Level::info,
          .text = "link not opened (" + std::string(why) + "): " + std::string(link)});
}

SettingsRouter::SettingsRouter(Runner runner, FolderOpener openFolder)
    : runner_(std::move(runner)), openFolder_(std::move(openFolder)) {}

SettingsRouter SettingsRouter::live() {
  return SettingsRouter(
      [](const RunProgram& run) {
        const QString program = QStandardPaths::findExecutable(QString::fromStdString(run.program));
        if (program.isEmpty()) return false;
        QStringList arguments;
        for (const std::string& argument : run.arguments)
          arguments << QString::fromStdString(argument);
        // True means the process started, not that it ended well; being detached, it can outlive
        // the app.
        return QProcess::startDetached(program, arguments);
      },
      [](const std::string& folder) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
      });
}

bool SettingsRouter::hasTarget(std::string_view link) {
  return settingsTarget(link, currentDesktop()).has_value();
}

bool SettingsRouter::open(std::string_view link) const {
  const auto target = settingsTarget(link, currentDesktop());
  if (!target) {
    logUnopened(link, "not available on this desktop");
    return false;
  }
  // Points into `target`, so it is valid only as long as that is. A target of another kind falls
  // through to the folder.
  if (const auto* run = std::get_if<RunProgram>(&*target)) {
    if (runner_(*run)) return true;
    logUnopened(link, run->program + " did not start");
    return false;
  }
  const std::string folder = LoginItem::folder();
  // The folder may not exist yet, so it is made before the file manager is asked to show it; 0
  // means success.
  if (const int error = platform::makeFolders(folder); error != 0) {
    logUnopened(link, "cannot make " + folder + ": " + std::system_category().message(error));
    return false;
  }
  if (openFolder_(folder)) return true;
  logUnopened(link, "no file manager opened " + folder);
  return false;
}

}  // namespace crandle::ui
