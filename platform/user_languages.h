#ifndef TARVIK_PLATFORM_USER_LANGUAGES_H_
#define TARVIK_PLATFORM_USER_LANGUAGES_H_

// The user's languages, most preferred first, as the environment names them: `LANGUAGE` (a
// colon-separated list) when it is set and not empty, else the language of the first of
// `LC_ALL`, `LC_MESSAGES` and `LANG` that is set and not empty. "C" and "POSIX" mean English.
// Tags are written with "-" ("pt-BR"); encodings and modifiers ("fr_FR.UTF-8@euro") are dropped.
// Read afresh on every call.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string> userLanguages();

// The language tag of one locale name ("de_CH.UTF-8" gives "de-CH", "C" gives "en"); nothing
// for an empty name.
std::optional<std::string> languageOfLocale(std::string_view locale);

// The region of the user's locale settings ("CH" of "de_CH.UTF-8"), from the first of `LC_ALL`,
// `LC_MESSAGES` and `LANG` that is set; nothing when it names none.
std::optional<std::string> userRegion();

}  // namespace platform

#endif  // TARVIK_PLATFORM_USER_LANGUAGES_H_
