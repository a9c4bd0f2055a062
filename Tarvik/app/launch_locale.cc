#include "Tarvik/app/launch_locale.h"

#include <sys/stat.h>

#include "CrandleKit/text/formatting.h"
#include "base/date_text.h"
#include "platform/main_bundle.h"
#include "platform/user_languages.h"

namespace tarvik {

namespace {

constexpr std::string_view kCatalogBundle = "TarvikCore_TarvikCore.bundle";

bool isFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string launchLanguage(const std::vector<std::string>& languages,
                           const std::function<bool(const std::string&)>& localized) {
  for (const std::string& tag : languages) {
    if (localized(tag)) return tag;
    const std::string language = tag.substr(0, tag.find('-'));
    if (localized(language)) return language;
  }
  return "en";
}

void setLaunchLocale() {
  const std::optional<std::string> resources = platform::MainBundle::folder();
  const std::string language =
      launchLanguage(platform::userLanguages(), [&](const std::string& tag) {
        return resources &&
               isFolder(*resources + "/" + std::string(kCatalogBundle) + "/" + tag + ".lproj");
      });
  const std::string locale = crandle::Formatting::launchLocale(language, platform::userRegion());
  crandle::Formatting::setLocale(locale);
  // A Mac application's current locale also takes its localization's language: texts that
  // format in the current locale read in the application's language, with the user's region.
  base::setCurrentLocale(locale);
}

}  // namespace tarvik
