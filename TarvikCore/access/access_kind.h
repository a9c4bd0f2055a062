#ifndef TARVIK_TARVIKCORE_ACCESS_ACCESS_KIND_H_
#define TARVIK_TARVIKCORE_ACCESS_ACCESS_KIND_H_

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "base/enum_table.h"

namespace tarvik {

// The protected resources the access area reports on. The case order is the order in which
// every walk over all kinds goes (`base::allCases<AccessKind>()`); the raw text is the case name.
enum class AccessKind {
  camera,
  microphone,
  screen,
  files,
  location,
  contacts,  // contacts, calendars, reminders and photos
  automation,
  control,
  keyboard,
};

// The Info.plist usage-description keys by which an app declares the kind ahead of time, in
// lookup order; empty for `screen`, `control` and `keyboard`, which apps cannot declare.
const std::vector<std::string_view>& usageKeys(AccessKind kind);

// The anchor of the kind's page in the system settings; the page's address is
// kSettingsAddressPrefix followed directly by it.
std::string_view settingsPane(AccessKind kind);
inline constexpr std::string_view kSettingsAddressPrefix =
    "x-apple.systempreferences:com.apple.preference.security?";

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::AccessKind> {
  using K = tarvik::AccessKind;
  static constexpr std::array entries{
      std::pair{K::camera, std::string_view("camera")},
      std::pair{K::microphone, std::string_view("microphone")},
      std::pair{K::screen, std::string_view("screen")},
      std::pair{K::files, std::string_view("files")},
      std::pair{K::location, std::string_view("location")},
      std::pair{K::contacts, std::string_view("contacts")},
      std::pair{K::automation, std::string_view("automation")},
      std::pair{K::control, std::string_view("control")},
      std::pair{K::keyboard, std::string_view("keyboard")},
  };
};

#endif  // TARVIK_TARVIKCORE_ACCESS_ACCESS_KIND_H_
