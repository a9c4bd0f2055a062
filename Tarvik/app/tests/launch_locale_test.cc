// The language of the formatting locale a launch sets.

#include "Tarvik/app/launch_locale.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvik {
namespace {

TEST(LaunchLocaleTest, TheFirstLocalizedLanguageWinsTagBeforeLanguage) {
  const std::set<std::string> localized = {"en", "de", "pt-BR"};
  const auto has = [&](const std::string& tag) { return localized.contains(tag); };
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"fr", "de-CH", "en"}, "de"},
      {{"pt-BR", "de"}, "pt-BR"},
      {{"pt-PT"}, "en"},
      {{"fr"}, "en"},
      {{}, "en"},
  };
  for (const auto& [languages, expected] : cases) {
    EXPECT_EQ(launchLanguage(languages, has), expected) << languages.size();
  }
}

}  // namespace
}  // namespace tarvik
