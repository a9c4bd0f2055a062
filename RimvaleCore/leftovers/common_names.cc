/*
 * Tests file names against app names in two ways. The R3 rule compares whole names, ignoring case.
 * The installer test reduces both sides to lower-case letters and numbers, requires the app's name
 * at the start, and then judges what is left over.
 */
#include "RimvaleCore/leftovers/common_names.h"

#include <algorithm>

#include "RimvaleCore/files/item_path.h"
#include "base/text.h"

namespace rimvale {
namespace {

bool isNumber(std::string_view character) { return base::isNumeric(base::firstScalar(character)); }

bool isLetterOrNumber(std::string_view character) {
  return base::isAlphabetic(base::firstScalar(character)) || isNumber(character);
}

// The letters and numbers of a text, lower-cased, one character each.
std::vector<std::string> keyOf(std::string_view text) {
  // "My-App 2.0" becomes m, y, a, p, p, 2, 0. Keeping one element per character makes the key's
  // size count characters, not bytes.
  const std::string lower = base::lowercased(text);
  std::vector<std::string> key;
  for (const std::string_view character : base::graphemes(lower)) {
    if (isLetterOrNumber(character)) key.emplace_back(character);
  }
  return key;
}

std::string joined(std::vector<std::string>::const_iterator begin,
                   std::vector<std::string>::const_iterator end) {
  std::string text;
  for (auto it = begin; it != end; ++it) text += *it;
  return text;
}

// Whether what follows an app's name in a file's key is nothing or a filler, a version, or a
// filler and then a version.
bool isInstallerRest(const std::vector<std::string>& rest) {
  // `rest` must not be empty, since its front is read. The whole rest is tried first because
  // "arm64" and "x64" hold digits themselves and would be cut at them below.
  const auto& fillers = Installers::fillers();
  if (fillers.contains(joined(rest.begin(), rest.end()))) return true;
  if (isNumber(rest.front())) return true;
  const auto number =
      std::find_if(rest.begin(), rest.end(), [](const std::string& c) { return isNumber(c); });
  // For "Foo-macOS-1.2" the rest is "macos12"; cut at the first number it leaves "macos", a
  // filler.
  return number != rest.end() && fillers.contains(joined(rest.begin(), number));
}

}  // namespace

std::optional<std::string> R3::matches(std::string_view name, const AppIdentity& app,
                                       const InstalledApps& installed) {
  const std::string_view bare = deletingPathExtension(name);
  if (installed.sharesName(app)) return std::nullopt;
  for (const std::string& appName : app.names()) {
    if (base::graphemeCount(appName) <= 2) continue;
    // The full name is tried as well because an app's name may hold a dot: "Draw.io" loses its end
    // in `bare`.
    if (base::equalIgnoringCase(name, appName) || base::equalIgnoringCase(bare, appName))
      return appName;
  }
  return std::nullopt;
}

const std::set<std::string, std::less<>>& R3::commonNames() {
  static const std::set<std::string, std::less<>> kNames{"notes",    "mail",   "music",   "photos",
                                                         "player",   "update", "updater", "helper",
                                                         "electron", "python", "java"};
  return kNames;
}

const std::set<std::string, std::less<>>& Installers::fillers() {
  // Entries are written as keys, lower-case and without separators, so "Apple Silicon" is found as
  // "applesilicon".
  static const std::set<std::string, std::less<>> kFillers{
      "",          "installer", "setup", "mac",          "macos", "osx",
      "universal", "arm64",     "x64",   "applesilicon", "latest"};
  return kFillers;
}

bool Installers::isInstaller(std::string_view name) {
  const std::string extension = base::lowercased(pathExtension(name).value_or(""));
  return std::find(endings.begin(), endings.end(), extension) != endings.end();
}

bool Installers::names(std::string_view fileName, const AppIdentity& app) {
  return names(fileName, app.names());
}

bool Installers::names(std::string_view fileName, const std::vector<std::string>& appNames) {
  const std::vector<std::string> file = keyOf(deletingPathExtension(fileName));
  for (const std::string& appName : appNames) {
    const std::vector<std::string> name = keyOf(appName);
    // The size check must come before the comparison, which would otherwise read past the end of a
    // shorter file key.
    if (name.size() <= 2 || file.size() < name.size() ||
        !std::equal(name.begin(), name.end(), file.begin()))
      continue;
    const std::vector<std::string> rest(file.begin() + static_cast<std::ptrdiff_t>(name.size()),
                                        file.end());
    // Tests for an empty rest first, as `isInstallerRest` needs at least one character.
    if (rest.empty() || isInstallerRest(rest)) return true;
  }
  return false;
}

}  // namespace rimvale
