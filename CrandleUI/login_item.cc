/*
 * Turns opening at login on and off by writing and removing desktop entries in the autostart
 * folder. The files are the only record of the state: status queries read them again on each call,
 * so changes made by other programs show up. The app and its helpers share the same path, write
 * and remove steps and differ in the program and arguments written.
 */
#include "CrandleUI/login_item.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "CrandleUI/logic/app_context.h"
#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/mac_calls.h"
#include "platform/file_moves.h"
#include "platform/tool_folder.h"

namespace crandle::ui {
namespace {

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string entryPath(const std::string& id) { return LoginItem::folder() + "/" + id + ".desktop"; }

// lstat does not follow links, so a symbolic link at the entry's place counts as off, as do a
// missing file, a folder and a file that cannot be opened. Only the text of a regular file reaches
// entryStatus.
LoginStatus statusOf(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return LoginStatus::off;
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return file ? entryStatus(text.str()) : LoginStatus::off;
}

void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

void remove(const std::string& id) {
  const std::string path = entryPath(id);
  // An entry that is already gone is no failure, so turning off twice succeeds.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail(errno, "cannot remove " + path);
}

std::string ownExecutable() {
  std::error_code error;
  // On Linux this link names the running executable, so the entry gets its full path however the
  // program was started.
  const auto target = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) fail(error.value(), "cannot read /proc/self/exe");
  return target.string();
}

std::vector<std::string>& loginArguments() {
  // One list for the whole process, shared by all LoginItem objects and not locked.
  static std::vector<std::string> arguments;
  return arguments;
}

}  // namespace

void LoginItem::setLoginArguments(std::vector<std::string> arguments) {
  loginArguments() = std::move(arguments);
}

LoginItem::LoginItem(std::string bundleId, std::string name)
    : bundleId_(std::move(bundleId)), name_(std::move(name)) {}

LoginItem LoginItem::forApp() {
  if (const auto context = AppContext::current())
    return LoginItem(context->bundleId(), context->product().name);
  // Without a context the id is joined from Qt's names: domain `example.org` and application
  // `Notes` give `example.org.Notes`.
  return LoginItem(QCoreApplication::organizationDomain().toStdString() + "." +
                       QCoreApplication::applicationName().toStdString(),
                   QCoreApplication::applicationName().toStdString());
}

std::string LoginItem::folder() {
  // An unset XDG_CONFIG_HOME is passed on as no value, distinct from one set to empty; an unset
  // HOME becomes an empty string.
  return autostartFolder(environment("XDG_CONFIG_HOME"), environment("HOME").value_or(""));
}

LoginStatus LoginItem::status() const { return statusOf(entryPath(bundleId_)); }

void LoginItem::set(bool on) const {
  if (!on) {
    remove(bundleId_);
    return;
  }
  std::vector<std::string> arguments{kLaunchArgument};
  arguments.insert(arguments.end(), loginArguments().begin(), loginArguments().end());
  write(bundleId_, ownExecutable(), arguments);
}

bool LoginItem::openLoginItemsSettings() {
  return MacCalls::live().open(QUrl(QString::fromStdString(Links::loginItems())));
}

bool LoginItem::helperOn(const std::string& helperId) const {
  return statusOf(entryPath(helperId)) == LoginStatus::on;
}

void LoginItem::setHelper(const std::string& helperId, bool on) const {
  const std::string program = platform::ToolFolder::folder() + "/" + helperId;
  // The id serves as a file name both in the tool folder and in the autostart folder, so an empty
  // id or one with a slash is refused. The check comes before either branch, so turning a helper
  // off also needs its program to be present and executable.
  if (helperId.empty() || helperId.find('/') != std::string::npos ||
      ::access(program.c_str(), X_OK) != 0)
    fail(ENOENT, "no helper program " + program);
  if (on)
    write(helperId, program, {});
  else
    remove(helperId);
}

void LoginItem::write(const std::string& id, const std::string& program,
                      const std::vector<std::string>& arguments) const {
  const std::string folder = LoginItem::folder();
  // The folder has to exist before the entry can be written into it. Both platform calls return 0
  // or an error number, which `fail` turns into the exception.
  if (const int error = platform::makeFolders(folder); error != 0)
    fail(error, "cannot make " + folder);
  const std::string path = folder + "/" + id + ".desktop";
  // A helper's entry carries the app's `name_` too, since only the id, program and arguments vary.
  if (const int error =
          platform::writeAtomically(path, autostartEntry(name_, program, arguments), 0644);
      error != 0)
    fail(error, "cannot write " + path);
}

}  // namespace crandle::ui
