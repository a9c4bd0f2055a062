// The removal helper's requests and replies on the wire, and its fixed names.

#include <gtest/gtest.h>

#include <string>

#include "RimvaleCore/removal/helper_policy.h"
#include "RimvaleCore/removal/helper_reply.h"
#include "RimvaleCore/removal/helper_request.h"
#include "RimvaleCore/tests/removal_fixture.h"
#include "base/enum_table.h"

namespace rimvale {
namespace {

using test_doubles::matchOf;

// Checks the JSON form of the helper's requests and replies, and the names derived from a build's
// identifier. Round-trip tests write a record with toWire, read it back with fromWire and compare
// the two; others pass raw JSON to fromWire, which answers std::nullopt for text it can't accept.
// The last tests cover how an identifier is reduced to that of the app, and the service name and
// caller requirement that contain it.
std::vector<std::string> keysOf(const std::string& wire) {
  std::vector<std::string> keys;
  const base::Json json = *base::parseJson(wire);
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  return keys;
}

TEST(HelperRequestTest, OnlyTheSetFieldsAreWritten) {
  const HelperRequest request{.verb = HelperVerb::version, .bundleID = "com.example.Editor"};
  // The keys are compared in order as well, with the verb first. Unset optional fields leave no
  // key behind, not even a null.
  EXPECT_EQ(keysOf(request.toWire()), (std::vector<std::string>{"verb", "bundleID"}));
  EXPECT_EQ(HelperRequest::fromWire(request.toWire()), request);
}

TEST(HelperRequestTest, EveryFieldSurvivesTheWire) {
  // The file ID is the largest 64-bit unsigned value, which a signed integer or a double would not
  // hold exactly. The negative size shows that this field is signed, and an eighth of a second is
  // exact in binary, so equality is a fair test.
  const HelperRequest request{.verb = HelperVerb::trash,
                              .bundleID = "com.example.Editor",
                              .path = "/Library/Caches/com.example.Editor",
                              .label = "l",
                              .receipt = "r",
                              .fileID = 18446744073709551615u,
                              .bytes = -5,
                              .modified = 1700000000.125};
  EXPECT_EQ(HelperRequest::fromWire(request.toWire()), request);
}

TEST(HelperRequestTest, MalformedRequestsFailToDecode) {
  // Covers missing and null required fields, a verb in the wrong case, values of the wrong type, a
  // negative number for the unsigned file ID, a fraction for the whole-number size, a top level
  // that is no object, and text that breaks off.
  for (const std::string wire : {
           R"({"bundleID":"com.example.a"})",
           R"({"verb":"version"})",
           R"({"verb":"version","bundleID":null})",
           R"({"verb":"Trash","bundleID":"com.example.a"})",
           R"({"verb":"trash","bundleID":"com.example.a","fileID":"12"})",
           R"({"verb":"trash","bundleID":"com.example.a","fileID":-1})",
           R"({"verb":"trash","bundleID":"com.example.a","bytes":1.5})",
           R"({"verb":"trash","bundleID":"com.example.a","modified":"now"})",
           R"({"verb":"size","bundleID":"com.example.a","path":["/x"]})",
           R"({"verb":"size","bundleID":7})",
           R"(["verb","size"])",
           R"({"verb":"size",)",
       }) {
    EXPECT_EQ(HelperRequest::fromWire(wire), std::nullopt) << wire;
  }
}

TEST(HelperRequestTest, NullAndUnknownKeysReadAsAbsent) {
  // A null is accepted for the optional path, though not for the required bundle identifier. An
  // unknown key is skipped even when its value is nested.
  const auto request = HelperRequest::fromWire(
      R"({"verb":"size","bundleID":"com.example.a","path":null,"extra":{"x":[1,2]}})");
  ASSERT_TRUE(request);
  EXPECT_EQ(*request, (HelperRequest{.verb = HelperVerb::size, .bundleID = "com.example.a"}));
}

TEST(HelperRequestTest, HugeAndDeepWiresAreRefusedUnread) {
  // The padding alone is as long as the limit, so any text in front of it goes over. Trailing
  // spaces are valid JSON, which leaves the length as the reason for refusal.
  const std::string padding(HelperRequest::kWireLimit, ' ');
  EXPECT_EQ(HelperRequest::fromWire(R"({"verb":"version","bundleID":"com.example.a"})" + padding),
            std::nullopt);
  // The 600 brackets are balanced and sit under an unknown key that would otherwise be skipped, so
  // the depth is what gets this refused.
  const std::string deep = R"({"verb":"version","bundleID":"com.example.a","x":)" +
                           std::string(600, '[') + std::string(600, ']') + "}";
  EXPECT_EQ(HelperRequest::fromWire(deep), std::nullopt);
}

TEST(HelperRequestTest, TrashCarriesTheRecordedNode) {
  const Match match = matchOf("/Library/Caches/com.ex.app", Kind::caches);
  const HelperRequest request = HelperRequest::trash(match, "com.ex.app");
  // The file ID, size and time come from the node that matchOf makes up. The wire counts seconds
  // from the Unix epoch, so the date's 1000.5 is shifted by kUnixToReference.
  EXPECT_EQ(request, (HelperRequest{.verb = HelperVerb::trash,
                                    .bundleID = "com.ex.app",
                                    .path = "/Library/Caches/com.ex.app",
                                    .fileID = 7,
                                    .bytes = 100,
                                    .modified = 1000.5 + base::Date::kUnixToReference}));
}

TEST(HelperVerbTest, RawTextsAreTheCaseNamesInOrder) {
  std::vector<std::string_view> texts;
  for (const HelperVerb verb : kAllHelperVerbs) texts.push_back(base::rawText(verb));
  EXPECT_EQ(texts, (std::vector<std::string_view>{"stopService", "trash", "forgetReceipt", "size",
                                                  "version"}));
  // Verb names are matched with their exact case; the accepted text is version.
  EXPECT_EQ(base::caseNamed<HelperVerb>("Version"), std::nullopt);
}

TEST(HelperReplyTest, AnEmptyReplyIsAnEmptyObjectAndOk) {
  const HelperReply reply;
  EXPECT_EQ(reply.toWire(), "{}");
  EXPECT_TRUE(reply.ok());
  EXPECT_EQ(HelperReply::fromWire("{}"), reply);
}

TEST(HelperReplyTest, EveryFieldSurvivesTheWire) {
  const HelperReply reply{.refusal = HelperRefusal::failed,
                          .trashed = "/Users/me/.Trash/x",
                          .size = 4096,
                          .version = "1",
                          .detail = "busy"};
  EXPECT_FALSE(reply.ok());
  EXPECT_EQ(HelperReply::fromWire(reply.toWire()), reply);
  // Unknown keys are skipped in replies too, so the junk leaves no trace in the record.
  EXPECT_EQ(HelperReply::fromWire(R"({"refusal":"callerRejected","junk":1})"),
            (HelperReply{.refusal = HelperRefusal::callerRejected}));
}

TEST(HelperReplyTest, UnknownRefusalsAndWrongTypesFail) {
  // A refusal in the wrong case fails the whole reply instead of reading as no refusal, which
  // would make it look like success.
  for (const std::string wire :
       {R"({"refusal":"NoMatch"})", R"({"refusal":"nope"})", R"({"size":"1"})", R"([])"}) {
    EXPECT_EQ(HelperReply::fromWire(wire), std::nullopt) << wire;
  }
}

TEST(HelperPolicyNamesTest, AppIDStripsCompanionEndingsOfTheDebugBuildOnly) {
  const std::string release(HelperPolicy::releaseID);
  const std::string debug = release + ".debug";
  // A known ending is taken off the debug identifier once: debug.helper gives debug, but
  // debug.helper.trashwatch isn't peeled twice and falls back to the release name. The endings are
  // case-sensitive, and a foreign or absent identifier also gives the release name.
  const struct {
    std::optional<std::string> id;
    std::string expected;
  } cases[] = {
      {std::nullopt, release},
      {release, release},
      {release + ".helper", release},
      {"com.example.Other", release},
      {debug, debug},
      {debug + ".helper", debug},
      {debug + ".apptests", debug},
      {debug + ".trashwatch", debug},
      {debug + ".findersync", debug},
      {debug + ".helper.trashwatch", release},
      {debug + ".Helper", release},
  };
  for (const auto& [id, expected] : cases) {
    EXPECT_EQ(HelperPolicy::appID(id, release), expected) << id.value_or("(none)");
  }
}

TEST(HelperPolicyNamesTest, TheRunningBuildsNames) {
  EXPECT_EQ(HelperPolicy::appID(), "com.velquarin.crandle.rimvale");
  EXPECT_EQ(HelperPolicy::machService(), "com.velquarin.crandle.rimvale.helper");
  // The clauses are joined by and, so a caller needs a signature anchored at Apple, this exact
  // identifier and this team in its leaf certificate.
  EXPECT_EQ(HelperPolicy::callerRequirement(),
            "anchor apple generic and identifier \"com.velquarin.crandle.rimvale\" and "
            "certificate leaf[subject.OU] = \"ZW8KD1RXQ5\"");
  EXPECT_EQ(HelperPolicy::version, "1");
}

}  // namespace
}  // namespace rimvale
