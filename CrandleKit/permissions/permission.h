#ifndef TARVIK_CRANDLEKIT_PERMISSIONS_PERMISSION_H_
#define TARVIK_CRANDLEKIT_PERMISSIONS_PERMISSION_H_

#include <string>
#include <vector>

namespace crandle {

// A privacy permission of macOS: a stable id (it names the permission in defaults keys and
// decides its live test and settings link) and the names on the way to its switch in System
// Settings, outermost first. Equal when both fields are.
struct Permission {
  std::string id;
  std::vector<std::string> pane;

  // The pane's names joined with " > "; "" for an empty pane.
  std::string path() const;

  // Accessibility for a macOS major version: its pane ends with "Accessibility" up to macOS 26
  // and with "Device Control and Data Access" from macOS 27 on.
  static Permission accessibility(int macOSMajor);
  // Accessibility on the Mac the program looks at (RunningMac), worked out on first use and
  // then fixed for the life of the process.
  static const Permission& accessibility();
  static const Permission& screenRecording();
  static const Permission& fullDiskAccess();
  static const Permission& microphone();
  static const Permission& camera();
  static const Permission& inputMonitoring();

  friend bool operator==(const Permission&, const Permission&) = default;
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_PERMISSIONS_PERMISSION_H_
