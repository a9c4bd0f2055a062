/*
 * Maps each access kind to the Info.plist keys by which an app declares it and to the anchor of
 * its settings page. Both functions are plain switches over the same enum and share no state, so
 * they may be called in any order. Neither switch has a default label, so a compiler that checks
 * enum switches can point out a kind added later; the return after the switch covers a value
 * outside the enum.
 */
#include "TarvikCore/access/access_kind.h"

namespace tarvik {

const std::vector<std::string_view>& usageKeys(AccessKind kind) {
  // The tables are static because callers get a reference, which has to stay valid after the call.
  static const std::vector<std::string_view> none;
  static const std::vector<std::string_view> camera{"NSCameraUsageDescription"};
  static const std::vector<std::string_view> microphone{"NSMicrophoneUsageDescription"};
  // One kind may have several keys; AccessList::read takes the first one present, so the order
  // decides which text is shown.
  static const std::vector<std::string_view> files{
      "NSDocumentsFolderUsageDescription", "NSDesktopFolderUsageDescription",
      "NSDownloadsFolderUsageDescription", "NSRemovableVolumesUsageDescription",
      "NSNetworkVolumesUsageDescription",  "NSFileProviderDomainUsageDescription"};
  static const std::vector<std::string_view> location{
      "NSLocationUsageDescription", "NSLocationWhenInUseUsageDescription",
      "NSLocationAlwaysAndWhenInUseUsageDescription"};
  static const std::vector<std::string_view> contacts{"NSContactsUsageDescription",
                                                      "NSCalendarsUsageDescription",
                                                      "NSCalendarsFullAccessUsageDescription",
                                                      "NSRemindersUsageDescription",
                                                      "NSRemindersFullAccessUsageDescription",
                                                      "NSPhotoLibraryUsageDescription"};
  static const std::vector<std::string_view> automation{"NSAppleEventsUsageDescription"};
  switch (kind) {
    case AccessKind::camera:
      return camera;
    case AccessKind::microphone:
      return microphone;
    case AccessKind::files:
      return files;
    case AccessKind::location:
      return location;
    case AccessKind::contacts:
      return contacts;
    case AccessKind::automation:
      return automation;
    case AccessKind::screen:
    case AccessKind::control:
    case AccessKind::keyboard:
      return none;
  }
  return none;
}

std::string_view settingsPane(AccessKind kind) {
  switch (kind) {
    case AccessKind::camera:
      return "Privacy_Camera";
    case AccessKind::microphone:
      return "Privacy_Microphone";
    case AccessKind::screen:
      return "Privacy_ScreenCapture";
    case AccessKind::files:
      return "Privacy_FilesAndFolders";
    case AccessKind::location:
      return "Privacy_LocationServices";
    // Contacts, calendars, reminders and photos share this kind, so the anchor names none of them.
    case AccessKind::contacts:
      return "Privacy";
    case AccessKind::automation:
      return "Privacy_Automation";
    case AccessKind::control:
      return "Privacy_Accessibility";
    case AccessKind::keyboard:
      return "Privacy_ListenEvent";
  }
  return {};
}

}  // namespace tarvik
