#ifndef TARVIK_RIMVALECORE_LEFTOVERS_COMMON_NAMES_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_COMMON_NAMES_H_

// The finder's name tests: the common-names rule (a file named like the app belongs to it, as
// likely) and the recognition of installer files named after an app. Pure text functions.

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/bundles/app_identity.h"

namespace rimvale {

namespace R3 {

// The app name that a file or folder name is, with or without its extension, ignoring case;
// nothing when another installed app shares one of the app's names. Names of two characters
// or fewer never match.
std::optional<std::string> matches(std::string_view name, const AppIdentity& app,
                                   const InstalledApps& installed);

// Words too generic to confirm that a name is an app's: "notes", "mail", "music", "photos",
// "player", "update", "updater", "helper", "electron", "python", "java".
const std::set<std::string, std::less<>>& commonNames();

}  // namespace R3

namespace Installers {

// Installer extensions, in order: "dmg", "pkg", "mpkg", "zip".
inline constexpr std::array<std::string_view, 4> endings{"dmg", "pkg", "mpkg", "zip"};

// Words that may follow an app's name in an installer's name: "" (nothing), "installer",
// "setup", "mac", "macos", "osx", "universal", "arm64", "x64", "applesilicon", "latest".
const std::set<std::string, std::less<>>& fillers();

// Whether a path or file name has an installer extension (any case).
bool isInstaller(std::string_view name);

// Whether an installer file name (no folders) is named after one of the app's names.
bool names(std::string_view fileName, const AppIdentity& app);
// Whether an installer file name is one of `appNames` followed by nothing, a filler word, a
// version, or a filler word and a version; letters and numbers alone are compared, lower-cased.
// Names of two characters or fewer never match.
bool names(std::string_view fileName, const std::vector<std::string>& appNames);

}  // namespace Installers

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_COMMON_NAMES_H_
