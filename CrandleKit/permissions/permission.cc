/*
 * Builds the descriptions of the macOS permissions, each an id and the names leading to its
 * switch. One helper supplies the two outer names they share, and the accessors keep each result
 * in a static, so callers get a reference to one shared object. Accessibility alone depends on the
 * macOS version.
 */
#include "CrandleKit/permissions/permission.h"

#include "CrandleKit/permissions/running_mac.h"

namespace crandle {
namespace {

// The last macOS whose accessibility pane still carries that name.
constexpr int kLastMacOSWithAccessibilityPane = 26;

Permission privacyPermission(std::string id, std::string pane) {
  // The id becomes part of the key GrantMemory stores, so after a change of id a grant remembered
  // under the old one is no longer found.
  return Permission{.id = std::move(id),
                    .pane = {"System Settings", "Privacy & Security", std::move(pane)}};
}

}  // namespace

std::string Permission::path() const {
  std::string joined;
  for (const std::string& name : pane) {
    // Skipped before the first name, so the result reads "System Settings > Privacy & Security >
    // Camera" with no leading separator.
    if (!joined.empty()) joined += " > ";
    joined += name;
  }
  return joined;
}

Permission Permission::accessibility(int macOSMajor) {
  // Only the pane name varies; the id stays the same, so the stored key still matches after a
  // macOS upgrade.
  return privacyPermission("accessibility", macOSMajor <= kLastMacOSWithAccessibilityPane
                                                ? "Accessibility"
                                                : "Device Control and Data Access");
}

const Permission& Permission::accessibility() {
  static const Permission permission = accessibility(RunningMac::current().macOSMajor);
  return permission;
}

const Permission& Permission::screenRecording() {
  static const Permission permission =
      privacyPermission("screenRecording", "Screen & System Audio Recording");
  return permission;
}

const Permission& Permission::fullDiskAccess() {
  static const Permission permission = privacyPermission("fullDiskAccess", "Full Disk Access");
  return permission;
}

const Permission& Permission::microphone() {
  static const Permission permission = privacyPermission("microphone", "Microphone");
  return permission;
}

const Permission& Permission::camera() {
  static const Permission permission = privacyPermission("camera", "Camera");
  return permission;
}

const Permission& Permission::inputMonitoring() {
  static const Permission permission = privacyPermission("inputMonitoring", "Input Monitoring");
  return permission;
}

}  // namespace crandle
