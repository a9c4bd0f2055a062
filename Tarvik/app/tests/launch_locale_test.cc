// The language of the formatting locale a launch sets, and the current locale it sets with it.

#include "Tarvik/app/launch_locale.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <cstdlib>
#include <set>

#include "CrandleKit/text/formatting.h"
#include "base/date_text.h"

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

// The user's locale settings for one test, put back afterwards with the locales they set.
class UserLocale {
 public:
  explicit UserLocale(const char* locale) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("LC_ALL", locale, 1);
  }
  ~UserLocale() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
    crandle::Formatting::setLocale(formatting_);
    base::setCurrentLocale(current_);
  }

 private:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved_;
  std::string formatting_ = crandle::Formatting::locale();
  std::string current_ = icu::Locale::getDefault().getName();
};

TEST(LaunchLocaleTest, TextsInTheCurrentLocaleKeepTheApplicationsLanguage) {
  // German settings and a program localized in English only: the region's conventions in the
  // application's words, as a Mac application's current locale has them (the catalog writes
  // the days and times of a job's schedule in the current locale).
  const UserLocale german("de_DE.UTF-8");
  setLaunchLocale();
  EXPECT_EQ(crandle::Formatting::locale(), "en_DE");
  EXPECT_EQ(std::string(icu::Locale::getDefault().getName()), "en_DE");
  const auto monday = base::gregorianMoment(2026, 2, 2, 9, 5);
  ASSERT_TRUE(monday);
  EXPECT_EQ(base::skeletonDateText(*monday, "EEEE"), "Monday");
  EXPECT_EQ(base::skeletonDateText(*monday, "dMMM"), "2 Feb");
  EXPECT_EQ(base::shortTimeText(*monday), "09:05");
}

}  // namespace
}  // namespace tarvik
