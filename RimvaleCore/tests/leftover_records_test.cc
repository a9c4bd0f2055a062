// The labels, reasons and matches of leftovers, and their stored forms.

#include <gtest/gtest.h>

#include <unordered_set>

#include "RimvaleCore/leftovers/labels.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/leftovers/reason.h"
#include "RimvaleCore/tests/app_fixture.h"

namespace rimvale {
namespace {

using base::DecodeError;
using base::Json;

// The text must be well-formed JSON, so that a failure in these tests comes from decoding the
// value and not from parsing its text.
Json parsed(std::string_view text) { return base::parseJson(text).value(); }

// Gives the bare problem of a failed decode, without the path, which the error keeps apart. When
// nothing is thrown, the marker "<decoded>" comes back, so a comparison with an expected message
// fails and says why. Other kinds of exception pass through.
std::string problemOf(const std::function<void()>& decode) {
  try {
    decode();
  } catch (const DecodeError& error) {
    return error.problem();
  }
  return "<decoded>";
}

TEST(LabelsTest, RawValuesAreExactCaseNames) {
  // The two counts are fixed here, so adding or removing a case has to be followed by a change to
  // these lines.
  EXPECT_EQ(base::allCases<Kind>().size(), 32u);
  EXPECT_EQ(base::allCases<Rule>().size(), 21u);
  EXPECT_EQ(base::caseNamed<Kind>("bundle"), Kind::bundle);
  EXPECT_EQ(base::caseNamed<Kind>("Bundle"), std::nullopt);
  EXPECT_EQ(base::caseNamed<Rule>("R1"), std::nullopt);
  EXPECT_EQ(base::caseNamed<Rule>("r19"), Rule::r19);
  EXPECT_EQ(base::rawText(Rule::r10), "r10");
  EXPECT_EQ(base::rawText(Kind::browserHost), "browserHost");

  EXPECT_EQ(base::fromJson<Tier>(Json("certain")), Tier::certain);
  // An unknown text is an empty result from caseNamed but an exception from fromJson. Both compare
  // with case.
  EXPECT_THROW(base::fromJson<Tier>(Json("Certain")), DecodeError);
}

// A group is stored as its number, which is its place in the list counted from 1 to 12. Reordering
// the groups would therefore change the meaning of numbers already stored, and this test pins
// several of them.
TEST(LabelsTest, FileGroupsArePositionsFromOne) {
  EXPECT_EQ(fileGroup(0), std::nullopt);
  EXPECT_EQ(fileGroup(13), std::nullopt);
  EXPECT_EQ(fileGroup(-1), std::nullopt);
  EXPECT_EQ(fileGroup(1), FileGroup::app);
  EXPECT_EQ(rawValue(FileGroup::needsPassword), 12);
  for (std::size_t i = 0; i < kAllFileGroups.size(); ++i) {
    // Index 0 must hold number 1 and index 11 number 12, so the list has neither gaps nor swaps.
    EXPECT_EQ(rawValue(kAllFileGroups[i]), static_cast<int>(i) + 1);
  }
  EXPECT_LT(FileGroup::app, FileGroup::settings);
  EXPECT_GT(FileGroup::needsPassword, FileGroup::iCloud);
  EXPECT_EQ(base::compactJson(base::toJson(FileGroup::shared)), "8");
  EXPECT_EQ(base::fromJson<FileGroup>(Json(11)), FileGroup::iCloud);
  EXPECT_THROW(base::fromJson<FileGroup>(Json(13)), DecodeError);
  // Unlike the other labels, a group is not read from its name.
  EXPECT_THROW(base::fromJson<FileGroup>(Json("app")), DecodeError);
}

TEST(LabelsTest, GroupFollowsTierKindAndRoot) {
  struct Case {
    Tier tier;
    Kind kind;
    bool needsRoot;
    FileGroup group;
  };
  // The first eleven rows keep the tier certain and need no root, and each lands in a different
  // group by its kind; the twelfth shows that needing root overrides the kind. For the later tiers
  // root does not lead to needsPassword: kept preferences go to shared while iCloud and documents
  // stay in their own groups, the info rows go to background and the likely ones to probably.
  const Case cases[] = {
      {Tier::certain, Kind::installer, false, FileGroup::probably},
      {Tier::certain, Kind::makerFolder, false, FileGroup::shared},
      {Tier::certain, Kind::dockTile, false, FileGroup::app},
      {Tier::certain, Kind::preferences, false, FileGroup::settings},
      {Tier::certain, Kind::crashReport, false, FileGroup::cache},
      {Tier::certain, Kind::savedState, false, FileGroup::savedWindows},
      {Tier::certain, Kind::groupContainer, false, FileGroup::ownData},
      {Tier::certain, Kind::helperTool, false, FileGroup::background},
      {Tier::certain, Kind::receiptFile, false, FileGroup::installer},
      {Tier::certain, Kind::iCloud, false, FileGroup::iCloud},
      {Tier::certain, Kind::documents, false, FileGroup::documents},
      {Tier::certain, Kind::preferences, true, FileGroup::needsPassword},
      {Tier::kept, Kind::preferences, true, FileGroup::shared},
      {Tier::kept, Kind::iCloud, true, FileGroup::iCloud},
      {Tier::kept, Kind::documents, false, FileGroup::documents},
      {Tier::info, Kind::loginItem, false, FileGroup::background},
      {Tier::info, Kind::bundle, true, FileGroup::background},
      {Tier::likely, Kind::bundle, false, FileGroup::probably},
      {Tier::likely, Kind::preferences, true, FileGroup::probably},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(group(c.tier, c.kind, c.needsRoot), c.group)
        << base::rawText(c.tier) << " " << base::rawText(c.kind) << " " << c.needsRoot;
  }
}

TEST(ReasonTest, StoredFormsOfEachPayload) {
  // A reason is stored as an object with one key, the case's name, whose value is an object with
  // the payload under "_0", "_1" and so on. A case without payload still has an empty object, and
  // an empty list is written out as []. Lists keep their order, as B before A shows.
  const std::pair<Reason, std::string_view> cases[] = {
      {Reason::theApp(), R"({"theApp":{}})"},
      {Reason::launchLabel("x"), R"({"launchLabel":{"_0":"x"}})"},
      {Reason::extensionIn("a", "b", "c"), R"({"extensionIn":{"_0":"a","_1":"b","_2":"c"}})"},
      {Reason::sharedGroup({}), R"({"sharedGroup":{"_0":[]}})"},
      {Reason::quodlaneShared({"B", "A"}), R"({"quodlaneShared":{"_0":["B","A"]}})"},
  };
  for (const auto& [reason, text] : cases) {
    EXPECT_EQ(base::compactJson(base::toJson(reason)), text);
    EXPECT_EQ(base::fromJson<Reason>(parsed(text)), reason) << text;
  }
}

TEST(ReasonTest, EveryCaseRoundTrips) {
  EXPECT_EQ(base::allCases<Reason::Case>().size(), 31u);
  EXPECT_EQ(base::rawText(Reason::Case::quodlaneShared), "quodlaneShared");
  // The position is pinned along with the name, so a case inserted before this one, or a
  // reordering, shows up here.
  EXPECT_EQ(static_cast<int>(Reason::Case::quodlaneShared), 6);
  for (const Reason::Case kind : base::allCases<Reason::Case>()) {
    Json payload = Json::object();
    // Builds a sample payload in the shape that payloadOf announces for the case. If that shape
    // and the decoder disagree, the decoding below throws or the result encodes differently. For
    // none, the payload stays the empty object.
    switch (Reason::payloadOf(kind)) {
      case Reason::Payload::none:
        break;
      case Reason::Payload::text:
        payload["_0"] = "t";
        break;
      case Reason::Payload::list:
        payload["_0"] = Json::array({"n", "m"});
        break;
      case Reason::Payload::threeTexts:
        payload = parsed(R"({"_0":"e","_1":"b","_2":"p"})");
        break;
    }
    // Going from the stored form to a reason and back tests both directions, without needing to
    // call the factory function of each case.
    const Json stored = base::payloadCase(base::rawText(kind), payload);
    const Reason reason = base::fromJson<Reason>(stored);
    EXPECT_EQ(reason.kind(), kind);
    EXPECT_EQ(base::toJson(reason), stored) << base::rawText(kind);
  }
}

TEST(ReasonTest, DecodingCountsOnlyCaseNames) {
  // Keys that name no case are passed over, both beside the case and inside its payload.
  EXPECT_EQ(base::fromJson<Reason>(parsed(R"({"theApp":{},"zzz":1})")), Reason::theApp());
  EXPECT_EQ(base::fromJson<Reason>(parsed(R"({"theApp":{"a":1}})")), Reason::theApp());
  EXPECT_EQ(base::fromJson<Reason>(parsed(R"({"exactID":{"_0":"a","_9":2}})")),
            Reason::exactID("a"));
  // The names found are counted: two in the first text, none in the other two, since "x" is no
  // case. All three give the same message, although the first has too many and the others too few.
  for (const char* text : {R"({"exactID":{"_0":"a"},"group":{"_0":"b"}})", "{}", R"({"x":{}})"}) {
    EXPECT_EQ(problemOf([&] { base::fromJson<Reason>(parsed(text)); }),
              "Invalid number of keys found, expected one.")
        << text;
  }
  try {
    base::fromJson<Reason>(parsed(R"({"exactID":{}})"));
    // Reached when nothing was thrown; without it, a decode that wrongly succeeds would pass
    // unnoticed.
    ADD_FAILURE();
  } catch (const DecodeError& error) {
    EXPECT_EQ(error.problem(), "missing");
    // The path leads from the case's name to the missing entry inside its payload.
    EXPECT_EQ(error.path(), "exactID._0");
  }
  // In turn: a payload that is no object, a missing third text, a number in place of a text, a
  // text in place of a list, and a top level that is no object.
  for (const char* text : {R"({"theApp":"x"})", R"({"extensionIn":{"_0":"a","_1":"b"}})",
                           R"({"exactID":{"_0":1}})", R"({"sharedGroup":{"_0":"a"}})", "[]"}) {
    EXPECT_THROW(base::fromJson<Reason>(parsed(text)), DecodeError) << text;
  }
}

TEST(ReasonTest, EqualityAndHashFollowCaseAndOrder) {
  const Reason ab = Reason::sharedGroup({"A", "B"});
  EXPECT_NE(ab, Reason::sharedGroup({"B", "A"}));
  EXPECT_NE(ab, Reason::quodlaneShared({"A", "B"}));
  EXPECT_NE(Reason::exactID("a"), Reason::longerID("a"));
  EXPECT_EQ(ab, Reason::sharedGroup({"A", "B"}));
  // The first two elements are equal, so the set keeps two of the three. This needs equal reasons
  // to have equal hashes; otherwise the set could keep both.
  const std::unordered_set<Reason> set{ab, Reason::sharedGroup({"A", "B"}),
                                       Reason::sharedGroup({"B", "A"})};
  EXPECT_EQ(set.size(), 2u);
}

// Fixed values throughout, so two nodes made for the same path and kind are equal and a test can
// change a single field.
Node nodeAt(const std::string& path, Node::Kind kind = Node::Kind::file) {
  return Node{.path = ItemPath(path),
              .kind = kind,
              .bytes = 10,
              .fileID = 7,
              .modified = base::Date(100),
              .created = base::Date(50),
              .owner = 501,
              .mode = 0644,
              .device = 1};
}

// The defaults give a match that is ticked: certain, an ordinary kind, and no clash. The label and
// the receipt are unset as well. The size is independent of the node's 10 bytes.
Match matchAt(const std::string& path, Tier tier = Tier::certain, Kind kind = Kind::preferences) {
  return Match{.path = ItemPath(path),
               .kind = kind,
               .tier = tier,
               .rule = Rule::r1,
               .reason = Reason::exactID("com.example.App"),
               .size = 4096,
               .node = nodeAt(path),
               .needsRoot = false};
}

TEST(MatchTest, TickedMovableAndLink) {
  Match match = matchAt("/p");
  EXPECT_TRUE(match.ticked());
  EXPECT_TRUE(match.movable());
  // An empty text still counts as a clash: what matters is whether the field is set, not what it
  // says.
  match.clash = "";
  EXPECT_FALSE(match.ticked());
  // A receipt is not ticked even when certain. The next lines separate the two questions: a likely
  // match can be moved but is not ticked in advance, while kept and info matches cannot be moved.
  EXPECT_FALSE(matchAt("/p", Tier::certain, Kind::receipt).ticked());
  EXPECT_TRUE(matchAt("/p", Tier::likely).movable());
  EXPECT_FALSE(matchAt("/p", Tier::likely).ticked());
  EXPECT_FALSE(matchAt("/p", Tier::kept).movable());
  EXPECT_FALSE(matchAt("/p", Tier::kept).ticked());
  EXPECT_FALSE(matchAt("/p", Tier::info).movable());
  EXPECT_FALSE(match.isLink());
  // Whether a match is a link is read from its node, not from its own kind.
  match.node.kind = Node::Kind::link;
  EXPECT_TRUE(match.isLink());
  EXPECT_EQ(matchAt("/p", Tier::certain, Kind::dockTile).group(), FileGroup::app);
}

TEST(MatchTest, OptionalFieldsAreLeftOutAndReadAsUnset) {
  const Match match = matchAt("/Users/me/Library/Preferences/com.example.App.plist");
  const Json stored = base::toJson(match);
  // Unset fields are left out of the stored form instead of being written as null.
  for (const char* key : {"clash", "label", "receipt"}) EXPECT_FALSE(stored.contains(key)) << key;
  const Match read = base::fromJson<Match>(stored);
  EXPECT_EQ(read, match);
  EXPECT_FALSE(read.clash || read.label || read.receipt);
  EXPECT_EQ(base::toJson(read), stored);

  // Reading is more lenient than writing: null means unset, just as the absent receipt does, and
  // an unknown key is ignored.
  Json nulls = stored;
  nulls["clash"] = nullptr;
  nulls["label"] = nullptr;
  nulls["other"] = 1;
  EXPECT_EQ(base::fromJson<Match>(nulls), match);

  Match full = match;
  full.clash = "Other";
  full.label = "com.example.agent";
  full.receipt = "com.example.pkg";
  EXPECT_EQ(base::fromJson<Match>(base::toJson(full)), full);
  // The optional fields go into the hash too. Different values may share a hash in general, so
  // this holds for these two matches and is no general rule.
  EXPECT_NE(std::hash<Match>()(full), std::hash<Match>()(match));
}

TEST(MatchTest, RequiredFieldsAndRawValuesFailTheDecode) {
  const Json stored = base::toJson(matchAt("/p"));
  // One field is removed at a time, so a field that quietly fell back to a default would be named
  // in the failure.
  for (const char* key : {"path", "kind", "tier", "rule", "reason", "size", "node", "needsRoot"}) {
    Json missing = stored;
    missing.erase(key);
    EXPECT_THROW(base::fromJson<Match>(missing), DecodeError) << key;
  }
  Json badTier = stored;
  badTier["tier"] = "sure";
  EXPECT_EQ(problemOf([&] { base::fromJson<Match>(badTier); }), "unknown case \"sure\"");
  Json badReason = stored;
  // An error inside the nested reason makes the whole match fail.
  badReason["reason"] = parsed("{}");
  EXPECT_THROW(base::fromJson<Match>(badReason), DecodeError);
}

TEST(FindingsTest, CertainMatchAndStoredForm) {
  // The path /b is there twice, first certain and then kept, and the likely /a comes before both,
  // so the lookups below have something to tell apart.
  Findings findings{.app = test_doubles::appAt("/Applications/Example.app", "com.example.App"),
                    .matches = {matchAt("/a", Tier::likely), matchAt("/b"), matchAt("/c"),
                                matchAt("/b", Tier::kept)},
                    .refused = {ItemPath("/r")},
                    .unreadable = {}};
  ASSERT_EQ(findings.certain().size(), 2u);
  // The certain matches keep the order they have in the findings.
  EXPECT_EQ(findings.certain()[0].path, ItemPath("/b"));
  EXPECT_EQ(findings.certain()[1].path, ItemPath("/c"));
  // Of the two matches at /b, the certain one, which comes first, is returned.
  EXPECT_EQ(findings.match(ItemPath("/b"))->tier, Tier::certain);
  EXPECT_EQ(findings.match(ItemPath("/z")), std::nullopt);

  const Json stored = base::toJson(findings);
  EXPECT_EQ(base::fromJson<Findings>(stored), findings);
  // Empty lists must be present as well: unreadable has no entries here, yet leaving out its key
  // fails the decode.
  for (const char* key : {"app", "matches", "refused", "unreadable"}) {
    Json missing = stored;
    missing.erase(key);
    EXPECT_THROW(base::fromJson<Findings>(missing), DecodeError) << key;
  }
  findings.matches = {matchAt("/a", Tier::likely)};
  EXPECT_TRUE(findings.certain().empty());
}

}  // namespace
}  // namespace rimvale
