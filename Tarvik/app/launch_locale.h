#ifndef TARVIK_TARVIK_APP_LAUNCH_LOCALE_H_
#define TARVIK_TARVIK_APP_LAUNCH_LOCALE_H_

// The formatting locale a launch sets: the user's region with the language of the first of the
// user's languages the application is localized for ("en" when none is).

#include <functional>
#include <string>
#include <vector>

namespace tarvik {

// The first of `languages` (most preferred first) that `localized` says the application has,
// trying a tag ("de-CH") before its language ("de"); "en" when none.
std::string launchLanguage(const std::vector<std::string>& languages,
                           const std::function<bool(const std::string&)>& localized);

// Sets `Formatting`'s locale, and the process's current locale (base::setCurrentLocale), from
// the user's languages and region and the localizations of the catalog bundle in the program's
// resource folder. Call before other threads format.
void setLaunchLocale();

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_LAUNCH_LOCALE_H_
