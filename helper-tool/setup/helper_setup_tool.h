#ifndef TARVIK_HELPER_TOOL_SETUP_HELPER_SETUP_TOOL_H_
#define TARVIK_HELPER_TOOL_SETUP_HELPER_SETUP_TOOL_H_

// tarvik-helper-setup, which an administrator runs as root (the application runs it through
// pkexec):
//
//   tarvik-helper-setup --mac FOLDER --user UID   serve FOLDER for UID (and the users already
//                                                 served for that folder)
//   tarvik-helper-setup --off                     serve nobody
//
// It refuses a Mac folder that is not root's alone from the host's "/" down, writes the
// helper's configuration atomically (root, 0644) with the install's application, and a
// systemd drop-in that lets the service write in the folder; where systemd runs it reloads
// and enables the socket unit, else it says how to start the helper by hand.

#include <ostream>
#include <string>
#include <vector>

namespace tarvik::helper {

// Where the setup writes and what it runs; `installed()` gives the install's.
struct SetupPlaces {
  std::string config;       // the helper's configuration file
  std::string dropIn;       // <unit>.d/tarvik-mac.conf of the service unit
  std::string app;          // the installed application's executable
  std::string helper;       // the installed TarvikHelper
  std::string systemdRuns;  // present where systemd is the init system
  std::string systemctl;    // run where it is
  std::string socketUnit;
  std::string serviceUnit;

  static SetupPlaces installed();
};

// Runs the setup with `arguments` (without the program's name); messages go to `out` and
// `err`. 0 on success, 64 on misuse (the usage to `err`), 77 when not root, 78 for an unsafe
// folder, 1 when a write or systemctl failed. Help asked for (--help or -h alone) is the usage
// on `out` and 0, whoever runs it.
int runHelperSetup(const std::vector<std::string>& arguments, const SetupPlaces& places,
                   std::ostream& out, std::ostream& err);

}  // namespace tarvik::helper

#endif  // TARVIK_HELPER_TOOL_SETUP_HELPER_SETUP_TOOL_H_
