#ifndef TARVIK_CRANDLEUI_LOGIN_ITEM_H_
#define TARVIK_CRANDLEUI_LOGIN_ITEM_H_

// Opening at login as an XDG autostart entry, for the app itself and for helper programs it
// ships in its libexec folder. The entry of the app is <autostart>/<bundle id>.desktop and
// starts the program's own executable with "--login-item" and the arguments the app keeps for
// its launches at login (setLoginArguments); a helper's is
// <autostart>/<helper id>.desktop. The folder is read from the environment on every call.
// Failures throw std::system_error. Main thread only.

#include <string>

#include "CrandleUI/logic/autostart_entry.h"

namespace crandle::ui {

class LoginItem {
 public:
  // The argument the app is started with at login.
  static constexpr const char* kLaunchArgument = "--login-item";

  // The app `bundleId` named `name` in the entry.
  LoginItem(std::string bundleId, std::string name);
  // The app of the current AppContext; the application's own names without one.
  static LoginItem forApp();

  // What the app's entry passes after "--login-item", so that a launch at login makes the same
  // choices as this one (none at first). Written entries keep what they were written with.
  static void setLoginArguments(std::vector<std::string> arguments);

  LoginStatus status() const;
  // Writes the entry atomically (mode 0644, never through a link at its place), or removes it.
  void set(bool on) const;
  // Shows the Login Items settings (the settings router's target for them).
  static bool openLoginItemsSettings();

  // Whether the helper `helperId` opens at login.
  bool helperOn(const std::string& helperId) const;
  // Throws std::system_error (ENOENT) when the app ships no program of that id.
  void setHelper(const std::string& helperId, bool on) const;

  // The autostart folder of the environment now.
  static std::string folder();

 private:
  void write(const std::string& id, const std::string& program,
             const std::vector<std::string>& arguments) const;

  std::string bundleId_;
  std::string name_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIN_ITEM_H_
