/*
 * Looks up a text by key in the strings table for the user's current languages and passes key,
 * English default and arguments to the kit's `localizedText`. The language source is one
 * process-wide value behind a lock, and each lookup copies it, calls it and filters what it
 * returns.
 */
#include "RimvaleCore/text/word_catalog.h"

#include <algorithm>
#include <utility>

#include "CrandleKit/text/kit_bundle.h"
#include "RimvaleCore/text/resource_bundle.h"
#include "base/mutex.h"

namespace rimvale {
namespace {

struct LanguageSetting {
  base::Mutex lock;
  LanguageSource source TARVIK_GUARDED_BY(lock) = crandle::userLanguages;
};

LanguageSetting& languageSetting() {
  static LanguageSetting setting;
  return setting;
}

bool isPlainTag(const std::string& language) {
  return !language.empty() && std::all_of(language.begin(), language.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

}  // namespace

std::string WordCatalog::text(WordKey key, const std::vector<TextArgument>& arguments) {
  const auto table = ResourceBundle::shared().table(currentLanguages());
  return crandle::localizedText(table.get(), key.entry().key, key.entry().english, arguments);
}

void WordCatalog::useLanguages(LanguageSource source) {
  auto& setting = languageSetting();
  const base::MutexLock guard(setting.lock);
  setting.source = std::move(source);
}

std::vector<std::string> WordCatalog::currentLanguages() {
  LanguageSource source;
  {
    // Only the copy is made under the lock. The source runs after the lock is released, so a
    // source that itself calls `useLanguages` does not deadlock.
    auto& setting = languageSetting();
    const base::MutexLock guard(setting.lock);
    source = setting.source;
  }
  std::vector<std::string> languages = source ? source() : std::vector<std::string>{};
  // A language becomes part of a folder name ("de-CH.lproj"), so "../de" is dropped for its dots
  // and slash, and "de-CH" stays. An unset source gives an empty list.
  std::erase_if(languages, [](const std::string& language) { return !isPlainTag(language); });
  return languages;
}

}  // namespace rimvale
