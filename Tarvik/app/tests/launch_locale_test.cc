// The language of the formatting locale a launch sets, and the current locale it sets with it.

#include "Tarvik/app/launch_locale.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <set>

#include "CrandleKit/text/formatting.h"
#include "base/date_text.h"
#include "testing/scoped_env.h"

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
  explicit UserLocale(const char* locale) : all_("LC_ALL", locale) {}
  ~UserLocale() {
    crandle::Formatting::setLocale(formatting_);
    base::setCurrentLocale(current_);
  }

 private:
  std::string formatting_ = crandle::Formatting::locale();
  std::string current_ = icu::Locale::getDefault().getName();
  const testing::ScopedEnv language_{"LANGUAGE", std::nullopt};
  const testing::ScopedEnv all_;
  const testing::ScopedEnv messages_{"LC_MESSAGES", std::nullopt};
  const testing::ScopedEnv lang_{"LANG", std::nullopt};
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
