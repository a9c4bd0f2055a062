// The settings record: defaults, its exact file form and the lenient reading.

#include "TarvikCore/app/tarvik_settings.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// lastScheduled and lastRuleCheck are absent because unset dates are not written.
constexpr std::string_view kDefaultText =
    R"({"onboarded":false,"firstRunStep":0,"ruleUpdates":true,"keepHeld":false,"ignored":{},)"
    R"("scheduled":"off","watchDownloads":true,"showIcon":true,"readGrants":false})";

// Gives nullopt when the record can't be read, so a test can tell a refused text from one that
// fell back to defaults.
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
  // Both optional dates are set so that all eleven keys get written and their order can be
  // checked. lastScheduled belongs right after "scheduled", not at the end beside lastRuleCheck.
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

// A bad value in a lenient field costs that field alone. With "firstRunStep" given as text,
// keepHeld is still read as true, and an unknown schedule does not stop showIcon from being read.
TEST(TarvikSettingsTest, LenientFieldsFallBackAlone) {
  struct Case {
    std::string_view text;
    TarvikSettings expected;
  };
  // Starts from the defaults and applies one change, so each case also checks that the other
  // fields kept their default values.
  const auto with = [](auto change) {
    TarvikSettings settings;
    change(settings);
    return settings;
  };
  // Step 2 is accepted, while 7 and -1 go back to 0 and are not clamped to the nearest valid step.
  // Unknown keys are skipped.
  const Case cases[] = {
      {R"({"firstRunStep":7})", TarvikSettings()},
      {R"({"firstRunStep":-1})", TarvikSettings()},
      {R"({"firstRunStep":2})", with([](TarvikSettings& s) { s.firstRunStep = 2; })},
      {R"({"firstRunStep":"2","keepHeld":true})",
       with([](TarvikSettings& s) { s.keepHeld = true; })},
      {R"({"scheduled":"hourly","showIcon":false})",
       with([](TarvikSettings& s) { s.showIcon = false; })},
      {R"({"scheduled":"quickDaily"})",
       with([](TarvikSettings& s) { s.scheduled = ScheduledScan::quickDaily; })},
      {R"({"lastRuleCheck":"x"})", TarvikSettings()},
      {R"({"ruleUpdates":null})", TarvikSettings()},
      {R"({"lastScheduled":0})", with([](TarvikSettings& s) { s.lastScheduled = base::Date(0); })},
      {R"({"unknown":[1],"readGrants":true})",
       with([](TarvikSettings& s) { s.readGrants = true; })},
  };
  for (const Case& c : cases) EXPECT_EQ(decoded(c.text), c.expected) << c.text;
}

// These fields refuse the whole record. Numbers don't pass as booleans, and one bad title spoils
// the ignored map. The two dates differ: "x" is fatal for lastScheduled but merely drops
// lastRuleCheck in the test above. A record that isn't an object fails too.
TEST(TarvikSettingsTest, WrongTypeOfAStrictFieldFailsTheRecord) {
  for (std::string_view text :
       {R"({"onboarded":1})", R"({"showIcon":"no"})", R"({"keepHeld":0})", R"({"ignored":[]})",
        R"({"ignored":{"k":1}})", R"({"lastScheduled":"x"})", R"([])", R"("x")"}) {
    EXPECT_EQ(decoded(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace tarvik
