// The helper's wire: requests, replies and held records, and the identity of the programs.

#include <gtest/gtest.h>

#include <unordered_set>

#include "TarvikCore/helper/helper_identity.h"
#include "TarvikCore/helper/root_held_record.h"
#include "TarvikCore/helper/root_helper_reply.h"
#include "TarvikCore/helper/root_helper_request.h"
#include "TarvikCore/tests/sample_id.h"

namespace tarvik {
namespace {

// Renders a record as compact JSON text, so the tests can compare key order, number format and
// left-out fields exactly.
std::string wire(const auto& record) { return base::compactJson(base::toJson(record)); }

// The JSON spelling of a verb is its case name, and the list here follows the order of allCases.
// Renaming or reordering a case therefore fails here. Lookup is case-sensitive: "hold" is found,
// "Hold" is not.
TEST(RootHelperRequestTest, VerbsAreTheirCaseNames) {
  const std::vector<std::string_view> names{"version", "hold",    "putBack",
                                            "erase",   "stopJob", "startJob"};
  const auto cases = base::allCases<RootHelperVerb>();
  // Must stop the test on a mismatch, because the loop below indexes cases by the length of names.
  ASSERT_EQ(cases.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(base::rawText(cases[i]), names[i]);
    EXPECT_EQ(base::caseNamed<RootHelperVerb>(names[i]), cases[i]);
  }
  EXPECT_EQ(base::caseNamed<RootHelperVerb>("Hold"), std::nullopt);
}

TEST(RootHelperRequestTest, WritesOnlyWhatIsPresent) {
  EXPECT_EQ(wire(RootHelperRequest{.verb = RootHelperVerb::version}), R"({"verb":"version"})");

  // Sets every field at a telling value: fileID is the largest unsigned 64-bit number, which a
  // signed or floating-point path would spoil, and bytes is negative to show that it is signed.
  const RootHelperRequest full{.verb = RootHelperVerb::hold,
                               .id = kID,
                               .path = "/Library/LaunchDaemons/x.plist",
                               .label = "com.maker.x",
                               .fileID = 18446744073709551615u,
                               .bytes = -1,
                               .modified = 1700000000.123456789,
                               .sha256 = std::string(64, 'a'),
                               .mode = 0755};
  const std::string text = wire(full);
  // Mode is written in decimal: 0755 is 7*64 + 5*8 + 5 = 493. Doubles near 1.7 billion lie about
  // 0.00000024 apart, so the digits after .1234567 are not needed to read the same value back, as
  // the next check confirms.
  EXPECT_EQ(text, std::string(R"({"verb":"hold","id":")") + kID +
                      R"(","path":"/Library/LaunchDaemons/x.plist","label":"com.maker.x",)"
                      R"("fileID":18446744073709551615,"bytes":-1,"modified":1700000000.1234567,)"
                      R"("sha256":")" +
                      std::string(64, 'a') + R"(","mode":493})");
  EXPECT_EQ(base::parseJsonAs<RootHelperRequest>(text), full);
  // Both requests share the verb, so the hashes can differ only if the other fields feed the hash
  // too.
  EXPECT_NE(std::hash<RootHelperRequest>()(full),
            std::hash<RootHelperRequest>()(RootHelperRequest{.verb = RootHelperVerb::hold}));
}

// 2.5 has an exact binary form, so plain equality is enough. A whole number in the JSON is
// accepted for this field as well and reads as 7.0.
TEST(RootHelperRequestTest, ModifiedKeepsItsFraction) {
  const auto read = base::parseJsonAs<RootHelperRequest>(R"({"verb":"hold","modified":2.5})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->modified, 2.5);
  EXPECT_EQ(wire(*read), R"({"verb":"hold","modified":2.5})");
  const auto whole = base::parseJsonAs<RootHelperRequest>(R"({"verb":"hold","modified":7})");
  EXPECT_EQ(whole->modified, 7.0);
}

TEST(RootHelperRequestTest, StrictWhereItMatters) {
  // One bad field fails the whole parse instead of being dropped. The verb must be present,
  // non-null and known. Strings are not turned into numbers, nor numbers into strings. Ranges hold
  // too: mode 70000 is above the 16-bit limit of 65535, and bytes 9223372036854775808 is one past
  // the largest signed 64-bit value.
  for (const char* text : {
           R"({"verb":"Hold"})",
           R"({"verb":"delete"})",
           R"({})",
           R"({"verb":null})",
           R"({"id":"x"})",
           R"({"verb":"hold","fileID":"12"})",
           R"({"verb":"hold","fileID":-1})",
           R"({"verb":"hold","fileID":1.5})",
           R"({"verb":"hold","mode":70000})",
           R"({"verb":"hold","mode":-1})",
           R"({"verb":"hold","bytes":2.5})",
           R"({"verb":"hold","bytes":9223372036854775808})",
           R"({"verb":"hold","modified":"1"})",
           R"({"verb":"hold","id":5})",
           R"(["verb","hold"])",
       }) {
    EXPECT_EQ(base::parseJsonAs<RootHelperRequest>(text), std::nullopt) << text;
  }
}

// A null optional field equals a missing one, and an unknown key is skipped together with whatever
// is nested in it. The verb is the exception, since null is refused there.
TEST(RootHelperRequestTest, NullAndUnknownKeysReadAsAbsent) {
  EXPECT_EQ(base::parseJsonAs<RootHelperRequest>(
                R"({"verb":"erase","id":null,"path":null,"mode":null,"extra":[1,{"a":2}]})"),
            RootHelperRequest{.verb = RootHelperVerb::erase});
  // Whole numbers written with a zero fraction are the numbers they are.
  EXPECT_EQ(base::parseJsonAs<RootHelperRequest>(R"({"verb":"hold","bytes":12.0,"mode":420})"),
            (RootHelperRequest{.verb = RootHelperVerb::hold, .bytes = 12, .mode = 0644}));
}

// The byte 0xff never occurs in UTF-8, so it is written as the replacement character U+FFFD, whose
// bytes are EF BF BD. Writing succeeds but loses the original byte: reading this text back gives a
// different path.
TEST(RootHelperRequestTest, PathsThatAreNotUtf8AreStillWritten) {
  const RootHelperRequest request{.verb = RootHelperVerb::hold, .path = "/Library/\xff.plist"};
  EXPECT_EQ(wire(request), "{\"verb\":\"hold\",\"path\":\"/Library/\xEF\xBF\xBD.plist\"}");
}

// Success has no marker of its own: a reply without a refusal is ok, even when it carries nothing
// else.
TEST(RootHelperReplyTest, EmptyReplyIsOk) {
  const auto reply = base::parseJsonAs<RootHelperReply>("{}");
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, RootHelperReply{});
  EXPECT_TRUE(reply->ok());
  EXPECT_EQ(wire(*reply), "{}");
}

TEST(RootHelperReplyTest, RefusalsAreTheFourteenCaseNames) {
  // Pins the number of cases, so adding or removing a refusal means changing this test as well.
  EXPECT_EQ(base::allCases<RootHelperRefusal>().size(), 14u);
  const auto rejected = base::parseJsonAs<RootHelperReply>(R"({"refusal":"callerRejected"})");
  ASSERT_TRUE(rejected);
  EXPECT_EQ(rejected->refusal, RootHelperRefusal::callerRejected);
  EXPECT_FALSE(rejected->ok());
  // An unknown or wrongly cased refusal fails the parse, so it cannot pass for a reply without
  // one, which would be ok. The top level must be an object: an array or a bare null is refused.
  for (const char* text : {R"({"refusal":"nope"})", R"({"refusal":"BadID"})", R"({"refusal":1})",
                           R"({"mode":70000})", R"({"held":7})", "[]", "null"}) {
    EXPECT_EQ(base::parseJsonAs<RootHelperReply>(text), std::nullopt) << text;
  }
}

TEST(RootHelperReplyTest, RoundTrip) {
  // The mode keeps its setuid bit on the wire: 04755 goes out and comes back unchanged. Dropping
  // such bits is left to RootHeldRecord::safe.
  const RootHelperReply held{
      .held = std::string("/Library/Application Support/Tarvik/Held/") + kID + "/item",
      .sha256 = std::string(64, 'b'),
      .mode = 04755};
  EXPECT_EQ(base::parseJsonAs<RootHelperReply>(wire(held)), held);
  const RootHelperReply failed{.refusal = RootHelperRefusal::failed, .detail = "no folder for it"};
  EXPECT_EQ(wire(failed), R"({"refusal":"failed","detail":"no folder for it"})");
  EXPECT_EQ(base::parseJsonAs<RootHelperReply>(R"({"version":"1","other":true})"),
            RootHelperReply{.version = "1"});
}

// Original, sha256 and mode must all be present, while stoppedLabel may be missing. Null does not
// stand in for a required field, so a null mode fails just as a missing one does.
TEST(RootHeldRecordTest, RequiredAndOptionalFields) {
  const auto plain =
      base::parseJsonAs<RootHeldRecord>(R"({"original":"/a//b","sha256":"ab","mode":420})");
  ASSERT_TRUE(plain);
  // The original is kept exactly as the hold request gave it.
  EXPECT_EQ(*plain, (RootHeldRecord{.original = "/a//b", .sha256 = "ab", .mode = 0644}));

  const RootHeldRecord stopped{.original = "/Library/LaunchDaemons/x.plist",
                               .sha256 = "cd",
                               .mode = 0600,
                               .stoppedLabel = "com.maker.x"};
  // Mode 0600 appears as 6*64 = 384.
  EXPECT_EQ(wire(stopped),
            R"({"original":"/Library/LaunchDaemons/x.plist","sha256":"cd","mode":384,)"
            R"("stoppedLabel":"com.maker.x"})");
  EXPECT_EQ(base::parseJsonAs<RootHeldRecord>(wire(stopped)), stopped);

  // Leaves out each required field in turn, then tries a mode of 65536, one above the 16-bit
  // limit, and a null mode.
  for (const char* text :
       {R"({"original":"/a","sha256":"ab"})", R"({"original":"/a","mode":420})",
        R"({"sha256":"ab","mode":420})", R"({"original":"/a","sha256":"ab","mode":65536})",
        R"({"original":"/a","sha256":"ab","mode":null})"}) {
    EXPECT_EQ(base::parseJsonAs<RootHeldRecord>(text), std::nullopt) << text;
  }
}

TEST(RootHeldRecordTest, SafeModeDropsSpecialAndWriteBits) {
  // In each pair the result equals mode & 0755: setuid, setgid, sticky and the write bits of group
  // and others go, while the owner's bits stay. For example, 0666 becomes 0644 and 04755 becomes
  // 0755. Nothing is added, so 0600 and 0 come back as they are.
  const std::vector<std::pair<std::uint16_t, std::uint16_t>> cases{
      {04755, 0755}, {0666, 0644}, {01777, 0755}, {0600, 0600}, {07777, 0755}, {0, 0}};
  for (const auto& [mode, safe] : cases) EXPECT_EQ(RootHeldRecord::safe(mode), safe) << mode;
}

TEST(HelperIdentityTest, AppIDOfBundleIdentifiers) {
  const std::string r = "com.velquarin.crandle.tarvik";
  EXPECT_EQ(HelperIdentity::releaseID, r);
  // Maps the ID of any program of a build to its application's ID. A trailing ".helper" is
  // dropped, and so is ".apptests" after ".debug", so r.debug.apptests.helper gives r.debug.
  // Endings must match exactly and in order: ".debug.apptest" and ".helper.debug" fall back to the
  // release ID, as do foreign, empty and missing IDs.
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases{
      {r, r},
      {r + ".helper", r},
      {r + ".debug", r + ".debug"},
      {r + ".debug.helper", r + ".debug"},
      {r + ".debug.apptests", r + ".debug"},
      {r + ".debug.apptests.helper", r + ".debug"},
      {r + ".debug.apptest", r},
      {r + ".apptests", r},
      {r + ".helper.debug", r},
      {"com.othermaker.tarvik.debug", r},
      {"", r},
      {std::nullopt, r},
  };
  for (const auto& [bundleID, appID] : cases) {
    EXPECT_EQ(HelperIdentity::appIDFor(bundleID, r), appID) << bundleID.value_or("none");
  }
}

TEST(HelperIdentityTest, ServiceAndCallerRequirement) {
  const HelperIdentity release = HelperIdentity::of("com.velquarin.crandle.tarvik.helper");
  EXPECT_EQ(release.appID, "com.velquarin.crandle.tarvik");
  EXPECT_EQ(release.machService, "com.velquarin.crandle.tarvik.helper");
  // The four conditions are joined by "and", so a caller must meet them all. The identifier is the
  // application's, not the helper's, because the application is the caller.
  EXPECT_EQ(release.callerRequirement,
            "anchor apple generic and identifier \"com.velquarin.crandle.tarvik\" and certificate "
            "leaf[subject.OU] = \"ZW8KD1RXQ5\" and certificate "
            "leaf[field.1.2.840.113635.100.6.1.13] exists");
  // A missing ID gives the release identity, and the application's own ID gives the same identity
  // as its helper's.
  EXPECT_EQ(HelperIdentity::of(std::nullopt), release);
  EXPECT_EQ(HelperIdentity::of("com.velquarin.crandle.tarvik"), release);

  const HelperIdentity debug = HelperIdentity::of("com.velquarin.crandle.tarvik.debug.helper");
  // The debug build gets its own service name and caller identifier, so it does not share the
  // release helper's service.
  EXPECT_EQ(debug.machService, "com.velquarin.crandle.tarvik.debug.helper");
  EXPECT_NE(debug.callerRequirement.find("identifier \"com.velquarin.crandle.tarvik.debug\""),
            std::string::npos);
  EXPECT_EQ(HelperIdentity::version, "1");
}

TEST(HelperIdentityTest, BundleIdentifiersOfThePrograms) {
  using Program = HelperIdentity::Program;
  const std::string r = "com.velquarin.crandle.tarvik";
  EXPECT_EQ(HelperIdentity::bundleID(Program::app, false), r);
  EXPECT_EQ(HelperIdentity::bundleID(Program::helper, false), r + ".helper");
  EXPECT_EQ(HelperIdentity::bundleID(Program::app, true), r + ".debug");
  EXPECT_EQ(HelperIdentity::bundleID(Program::helper, true), r + ".debug.helper");
  // Either way, both programs of one build agree on the application and the service.
  for (const bool debugIdentity : {false, true}) {
    EXPECT_EQ(HelperIdentity::of(HelperIdentity::bundleID(Program::app, debugIdentity)),
              HelperIdentity::of(HelperIdentity::bundleID(Program::helper, debugIdentity)));
  }
  // Repeats the check with the default argument, so it holds whichever identity this build picks.
  EXPECT_EQ(HelperIdentity::of(HelperIdentity::bundleID(Program::app)),
            HelperIdentity::of(HelperIdentity::bundleID(Program::helper)));
}

}  // namespace
}  // namespace tarvik
