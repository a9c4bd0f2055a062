// The settings record: defaults, its exact file form and the lenient reading.

#include "TarvikCore/app/tarvik_settings.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

constexpr std::string_view kDefaultText =
    R"({"onboarded":false,"firstRunStep":0,"ruleUpdates":true,"keepHeld":false,"ignored":{},)"
    R"("scheduled":"off","watchDownloads":true,"showIcon":true,"readGrants":false})";

std::optional<TarvikSettings> decoded(std::string_view text) {
  return base::parseJsonAs<TarvikSettings>(text);
}

TEST(TarvikSettingsTest, EmptyObjectIsTheDefaultRecord) {
  EXPECT_EQ(decoded("{}"), TarvikSettings());
}

TEST(TarvikSettingsTest, DefaultRecordEncodesExactlyAndBack) {
  const std::string text = base::compactJson(base::toJson(TarvikSettings()));
  EXPECT_EQ(text, kDefaultText);
  EXPECT_EQ(decoded(text), TarvikSettings());
}

TEST(TarvikSettingsTest, FullRecordRoundTripsInTableOrder) {
  TarvikSettings settings;
  settings.onboarded = true;
  settings.firstRunStep = 1;
  settings.ignored = {{"k", "Title"}};
  settings.scheduled = ScheduledScan::fullWeekly;
  settings.lastScheduled = base::Date(0);
  settings.lastRuleCheck = base::Date(12.5);
  const base::Json json = base::toJson(settings);
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"onboarded", "firstRunStep", "ruleUpdates", "keepHeld",
                                      "ignored", "scheduled", "lastScheduled", "watchDownloads",
                                      "showIcon", "readGrants", "lastRuleCheck"}));
  EXPECT_EQ(decoded(base::compactJson(json)), settings);
}

// A value that cannot be taken costs its own field only, and is named; the rest of the file
// stands.
TEST(TarvikSettingsTest, EachFieldThatCannotBeReadFallsBackAloneAndIsNamed) {
  struct Case {
    std::string_view text;
    TarvikSettings expected;
    std::vector<std::string> unread;
  };
  const auto with = [](auto change) {
    TarvikSettings settings;
    change(settings);
    return settings;
  };
  const auto onboardedDaily = [&](auto change) {
    return with([&](TarvikSettings& s) {
      s.onboarded = true;
      s.scheduled = ScheduledScan::quickDaily;
      change(s);
    });
  };
  const auto nothing = [](TarvikSettings&) {};
  const Case cases[] = {
      {R"({"firstRunStep":7})", TarvikSettings(), {"firstRunStep"}},
      {R"({"firstRunStep":-1})", TarvikSettings(), {"firstRunStep"}},
      {R"({"firstRunStep":2})", with([](TarvikSettings& s) { s.firstRunStep = 2; }), {}},
      {R"({"firstRunStep":"2","keepHeld":true})",
       with([](TarvikSettings& s) { s.keepHeld = true; }),
       {"firstRunStep"}},
      {R"({"scheduled":"hourly","showIcon":false})",
       with([](TarvikSettings& s) { s.showIcon = false; }),
       {"scheduled"}},
      {R"({"scheduled":"quickDaily"})",
       with([](TarvikSettings& s) { s.scheduled = ScheduledScan::quickDaily; }),
       {}},
      {R"({"lastRuleCheck":"x"})", TarvikSettings(), {"lastRuleCheck"}},
      {R"({"ruleUpdates":null})", TarvikSettings(), {}},
      {R"({"lastScheduled":0})",
       with([](TarvikSettings& s) { s.lastScheduled = base::Date(0); }),
       {}},
      {R"({"unknown":[1],"readGrants":true})",
       with([](TarvikSettings& s) { s.readGrants = true; }),
       {}},
      {R"({"onboarded":true,"scheduled":"quickDaily","showIcon":"no"})",
       onboardedDaily(nothing),
       {"showIcon"}},
      {R"({"onboarded":1,"scheduled":"quickDaily","keepHeld":true})",
       with([](TarvikSettings& s) {
         s.scheduled = ScheduledScan::quickDaily;
         s.keepHeld = true;
       }),
       {"onboarded"}},
      {R"({"onboarded":true,"scheduled":"quickDaily","keepHeld":0,"ignored":[]})",
       onboardedDaily(nothing),
       {"keepHeld", "ignored"}},
      {R"({"onboarded":true,"scheduled":"quickDaily","ignored":{"k":1}})",
       onboardedDaily(nothing),
       {"ignored"}},
      {R"({"onboarded":true,"scheduled":"quickDaily","ignored":{"k":"T"},"lastScheduled":"x"})",
       onboardedDaily([](TarvikSettings& s) {
         s.ignored = {{"k", "T"}};
       }),
       {"lastScheduled"}},
  };
  for (const Case& c : cases) {
    const std::optional<ReadSettings> read = readSettings(*base::parseJson(c.text));
    ASSERT_TRUE(read) << c.text;
    EXPECT_EQ(read->settings, c.expected) << c.text;
    EXPECT_EQ(read->unread, c.unread) << c.text;
    EXPECT_EQ(decoded(c.text), c.expected) << c.text;
  }
}

TEST(TarvikSettingsTest, ADocumentThatIsNoObjectIsNoRecord) {
  for (std::string_view text : {R"([])", R"("x")", R"(1)", R"(null)"}) {
    EXPECT_EQ(readSettings(*base::parseJson(text)), std::nullopt) << text;
    EXPECT_EQ(decoded(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace tarvik
