/*
 * Turns locale variables into language tags and a region. Both start from a locale name cut before
 * its encoding or modifier; the languages come from the LANGUAGE list first, while the region
 * looks only at the locale settings.
 */
#include "platform/user_languages.h"

#include <cstdlib>

namespace platform {
namespace {

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

std::string_view localeSetting() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const std::string_view value = environment(name); !value.empty()) return value;
  }
  return {};
}

std::string_view withoutEncoding(std::string_view locale) {
  // Without "." or "@" the search gives npos, and substr then takes the whole name.
  return locale.substr(0, locale.find_first_of(".@"));
}

}  // namespace

std::optional<std::string> languageOfLocale(std::string_view locale) {
  const std::string_view name = withoutEncoding(locale);
  if (name.empty()) return std::nullopt;
  // Compared after the cut, so "C.UTF-8" means English too.
  if (name == "C" || name == "POSIX") return "en";
  std::string tag(name);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

std::vector<std::string> userLanguages() {
  std::vector<std::string> languages;
  std::string_view list = environment("LANGUAGE");
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    // "de_CH::en" gives "de-CH" and "en": the empty piece between the colons has no language and
    // is skipped. A list of colons alone leaves the result empty, so the locale settings are used.
    if (auto language = languageOfLocale(list.substr(0, colon))) {
      languages.push_back(*std::move(language));
    }
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  if (languages.empty()) {
    if (auto language = languageOfLocale(localeSetting()))
      languages.push_back(*std::move(language));
  }
  return languages;
}

std::optional<std::string> userRegion() {
  const std::string_view name = withoutEncoding(localeSetting());
  const std::size_t underscore = name.find('_');
  // A name ending in "_", such as "de_", has no region.
  if (underscore == std::string_view::npos || underscore + 1 >= name.size()) return std::nullopt;
  return std::string(name.substr(underscore + 1));
}

}  // namespace platform
