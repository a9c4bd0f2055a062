// When launchd jobs start: reading the trigger of a job's property list, and its JSON form.

#include "TarvikCore/startup/trigger.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tarvik {
namespace {

using base::PlistArray;
using base::PlistDictionary;

// Property lists are turned into a Trigger and compared with the expected one, then triggers are
// written to JSON and read back. Both ways of reading end in the same small set of cases, but they
// differ in strictness: a property list always gives some trigger, with unusable values passed
// over, while the JSON form throws a DecodeError. The calendar helper only shortens building the
// one case that holds a map.
Trigger calendar(std::map<std::string, std::int64_t> moments) {
  return Trigger(Trigger::Calendar{std::move(moments)});
}

TEST(TriggerTest, ReadFromThePropertyList) {
  const Trigger atLogin(Trigger::AtLogin{});
  const Trigger onRequest(Trigger::OnRequest{});
  const Trigger folders(Trigger::FolderChanges{});
  struct Case {
    const char* what;
    PlistDictionary plist;
    Trigger trigger;
  };
  // The cases fix which key decides and what counts as a usable value. RunAtLoad must be a true
  // boolean, so 1 is passed over, whereas KeepAlive counts unless it is false, so "yes" and an
  // empty dictionary both mean at login. An interval must be a positive integer. Of the calendar
  // values only integers stay: "15" and 2.0 are dropped and Hour 3 remains. One non-dictionary in
  // a calendar list voids the whole list. Watched paths and queues count by being there, whatever
  // they hold.
  const std::vector<Case> cases{
      {"empty", {}, onRequest},
      {"RunAtLoad false only", {{"RunAtLoad", false}}, onRequest},
      {"RunAtLoad not a boolean", {{"RunAtLoad", 1}}, onRequest},
      {"KeepAlive conditions", {{"RunAtLoad", false}, {"KeepAlive", PlistDictionary{}}}, atLogin},
      {"KeepAlive of another type", {{"KeepAlive", "yes"}}, atLogin},
      {"KeepAlive false, interval",
       {{"KeepAlive", false}, {"StartInterval", 3600}},
       Trigger(Trigger::Every{3600})},
      {"RunAtLoad wins",
       {{"RunAtLoad", true},
        {"StartInterval", 60},
        {"StartCalendarInterval", PlistDictionary{{"Hour", 3}}},
        {"WatchPaths", PlistArray{"/tmp"}}},
       atLogin},
      {"zero interval, watched paths",
       {{"StartInterval", 0}, {"WatchPaths", PlistArray{}}},
       folders},
      {"negative interval", {{"StartInterval", -5}}, onRequest},
      {"interval as text", {{"StartInterval", "60"}}, onRequest},
      {"calendar keeps integers",
       {{"StartCalendarInterval", PlistDictionary{{"Hour", 3}, {"Minute", "15"}, {"Day", 2.0}}}},
       calendar({{"Hour", 3}})},
      {"calendar of nothing", {{"StartCalendarInterval", PlistDictionary{}}}, calendar({})},
      {"calendar list keeps the first",
       {{"StartCalendarInterval",
         PlistArray{PlistDictionary{{"Hour", 1}}, PlistDictionary{{"Hour", 2}},
                    PlistDictionary{{"Hour", 3}}}}},
       calendar({{"Hour", 1}})},
      {"empty calendar list, queues",
       {{"StartCalendarInterval", PlistArray{}}, {"QueueDirectories", "x"}},
       folders},
      {"calendar list with a non-dictionary",
       {{"StartCalendarInterval", PlistArray{PlistDictionary{{"Hour", 1}}, 5}}},
       onRequest},
      {"calendar of another type", {{"StartCalendarInterval", 5}}, onRequest},
  };
  for (const Case& c : cases) EXPECT_EQ(Trigger(c.plist), c.trigger) << c.what;
}

TEST(TriggerTest, EqualityAndHash) {
  const Trigger a = calendar({{"Hour", 3}, {"Minute", 0}});
  // The same moments in another order: they sit in a sorted map, so equality and the hash can't
  // depend on the order they were given in.
  const Trigger b = calendar({{"Minute", 0}, {"Hour", 3}});
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<Trigger>()(a), std::hash<Trigger>()(b));
  EXPECT_NE(Trigger(Trigger::Every{60}), Trigger(Trigger::Every{61}));
  EXPECT_NE(Trigger(Trigger::AtLogin{}), Trigger(Trigger::OnRequest{}));
  const std::unordered_set<Trigger> set{a, b, Trigger(Trigger::AtLogin{}),
                                        Trigger(Trigger::FolderChanges{})};
  // Four triggers go in, but a and b are equal, so three stay.
  EXPECT_EQ(set.size(), 3u);
}

TEST(TriggerJsonTest, PayloadForm) {
  struct Case {
    Trigger trigger;
    const char* json;
  };
  // A case with a value holds it under "_0", and a case without one is an empty object. These
  // texts are the stored form, so renaming a case breaks reading of earlier data.
  const std::vector<Case> cases{
      {Trigger(Trigger::AtLogin{}), R"({"atLogin":{}})"},
      {Trigger(Trigger::Every{60}), R"({"every":{"_0":60}})"},
      {calendar({{"Hour", 3}, {"Minute", 30}}), R"({"calendar":{"_0":{"Hour":3,"Minute":30}}})"},
      {Trigger(Trigger::FolderChanges{}), R"({"folderChanges":{}})"},
      {Trigger(Trigger::OnRequest{}), R"({"onRequest":{}})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::compactJson(base::toJson(c.trigger)), c.json);
    EXPECT_EQ(base::fromJson<Trigger>(base::Json::parse(c.json)), c.trigger) << c.json;
  }
  // Keys that name no case are ignored, inside and outside.
  EXPECT_EQ(base::fromJson<Trigger>(base::Json::parse(R"({"every":{"_0":5,"x":1},"y":2})")),
            Trigger(Trigger::Every{5}));
}

TEST(TriggerJsonTest, DecodingFailures) {
  // Two known keys, none, and one unknown key all give the same problem. An unknown key is skipped
  // before counting, so {"sometimes":{}} counts as zero keys.
  for (const char* text : {R"({"every":{"_0":60},"atLogin":{}})", R"({})", R"({"sometimes":{}})"}) {
    try {
      base::fromJson<Trigger>(base::Json::parse(text));
      // Reached only when decoding did not throw; without this line a wrongly accepted text would
      // pass unnoticed.
      ADD_FAILURE() << text;
    } catch (const base::DecodeError& error) {
      EXPECT_EQ(error.problem(), "Invalid number of keys found, expected one.") << text;
    }
  }
  // Here the value is at fault: missing, of the wrong type, or not an object. The hour given as
  // text throws, where the property list reader would just drop it.
  for (const char* text : {R"({"every":{}})", R"({"every":{"_0":"60"}})", R"({"every":{"_0":1.5}})",
                           R"({"calendar":{"_0":{"Hour":"3"}}})", R"({"atLogin":true})",
                           R"("atLogin")", R"({"every":60})"}) {
    EXPECT_THROW(base::fromJson<Trigger>(base::Json::parse(text)), base::DecodeError) << text;
  }
}

}  // namespace
}  // namespace tarvik
