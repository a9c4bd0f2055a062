// The small records a startup item holds: pinned files, script facts, traits and rule hits,
// and the marker trait reader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unordered_set>

#include "TarvikCore/scan/rule_hit.h"
#include "TarvikCore/startup/pin_file.h"
#include "TarvikCore/startup/script_facts.h"
#include "TarvikCore/startup/traits.h"
#include "TarvikCore/testing/marker_traits.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using testing::ElementsAre;
using testing::IsEmpty;
using K = Reason::Kind;

base::Json parse(const char* text) { return base::Json::parse(text); }

// The texts passed in are well-formed JSON, so what has to fail is the reading of the record. The
// text is printed with a failure to show which one was wrongly accepted.
template <class T>
void expectDecodingFails(std::initializer_list<const char*> texts) {
  for (const char* text : texts) {
    EXPECT_THROW(base::fromJson<T>(parse(text)), base::DecodeError) << text;
  }
}

TEST(PinFileTest, JsonAndEquality) {
  const PinFile linked{.path = ItemPath("/opt/tool/bin/run"),
                       .role = PinFile::Role::program,
                       .link = ItemPath("/usr/local/bin/run")};
  // Compared as exact text, so the names of the keys and their order are fixed along with the
  // values.
  const base::Json json = base::toJson(linked);
  EXPECT_EQ(base::compactJson(json),
            R"({"path":"/opt/tool/bin/run","role":"program","link":"/usr/local/bin/run",)"
            R"("byPathOnly":false})");
  EXPECT_EQ(base::fromJson<PinFile>(json), linked);

  // With no link set, the record equals one read from JSON that has no "link" key; byPathOnly is
  // false by default.
  const PinFile plain{.path = ItemPath("/L/x.plist"), .role = PinFile::Role::plist};
  EXPECT_EQ(
      base::fromJson<PinFile>(parse(R"({"path":"/L/x.plist","role":"plist","byPathOnly":false})")),
      plain);
  PinFile pathOnly = plain;
  pathOnly.byPathOnly = true;
  // byPathOnly is part of equality, so the same file pinned in both ways counts as two. The set
  // gets three values and drops just the repeated `plain`.
  EXPECT_NE(plain, pathOnly);
  EXPECT_EQ((std::unordered_set<PinFile>{plain, pathOnly, plain}).size(), 2u);

  // In turn: byPathOnly is missing and does not fall back to its default, the role has the wrong
  // case, and the path is missing.
  expectDecodingFails<PinFile>({R"({"path":"/a","role":"plist"})",
                                R"({"path":"/a","role":"Plist","byPathOnly":false})",
                                R"({"role":"plist","byPathOnly":false})"});
}

TEST(ScriptFactsTest, Json) {
  const ScriptFacts facts{
      .interpreter = ScriptFacts::Interpreter::builtHere,
      .interpreterName = "python3.12",
      .files = {ReadFile{.path = ItemPath("/Users/u/a.py"), .lines = 12, .longest = 80}},
      .complete = true};
  const base::Json json = base::toJson(facts);
  EXPECT_EQ(base::compactJson(json),
            R"({"interpreter":"builtHere","interpreterName":"python3.12",)"
            R"("files":[{"path":"/Users/u/a.py","lines":12,"longest":80}],"complete":true})");
  EXPECT_EQ(base::fromJson<ScriptFacts>(json), facts);
  // Equal facts must hash alike, or an unordered container could hold the same facts twice.
  EXPECT_EQ(std::hash<ScriptFacts>()(base::fromJson<ScriptFacts>(json)),
            std::hash<ScriptFacts>()(facts));

  // A null name reads as unset, and an unset name is not written at all. This text therefore
  // doesn't come back unchanged: the "interpreterName" key is gone after encoding.
  const ScriptFacts bare = base::fromJson<ScriptFacts>(
      parse(R"({"interpreter":"unknown","interpreterName":null,"files":[],"complete":false})"));
  EXPECT_EQ(bare.interpreterName, std::nullopt);
  EXPECT_EQ(base::compactJson(base::toJson(bare)),
            R"({"interpreter":"unknown","files":[],"complete":false})");

  // An interpreter name that isn't in the enum, a missing "complete", and a file without
  // "longest": an error in a nested file fails the whole record.
  expectDecodingFails<ScriptFacts>(
      {R"({"interpreter":"system","files":[],"complete":false})",
       R"({"interpreter":"apple","files":[]})",
       R"({"interpreter":"apple","files":[{"path":"/a","lines":1}],"complete":true})"});
}

TEST(TraitRecordsTest, JsonAndEquality) {
  const TraitHit hit{.kind = K::usesNetwork, .line = 4, .text = "curl https://x.io"};
  EXPECT_EQ(base::compactJson(base::toJson(hit)),
            R"({"kind":"usesNetwork","line":4,"text":"curl https://x.io"})");
  EXPECT_EQ(base::fromJson<TraitHit>(base::toJson(hit)), hit);
  // The first kind is not a known name and the second text lacks its line; either one fails the
  // hit.
  expectDecodingFails<TraitHit>(
      {R"({"kind":"talksToServers","line":4,"text":""})", R"({"kind":"usesNetwork","text":""})"});

  const FileRuleHit rule{.rule = "Mac_Stealer_A", .file = "/Users/u/.x/run"};
  EXPECT_EQ(base::compactJson(base::toJson(rule)),
            R"({"rule":"Mac_Stealer_A","file":"/Users/u/.x/run"})");
  EXPECT_EQ(base::fromJson<FileRuleHit>(base::toJson(rule)), rule);
  // Both hits name the same file, so the rule alone makes them differ.
  EXPECT_NE(rule, (FileRuleHit{.rule = "Mac_Stealer_B", .file = rule.file}));
  expectDecodingFails<FileRuleHit>({R"({"rule":"Mac_Stealer_A"})"});
}

TEST(RuleHitTest, Json) {
  const RuleHit full{.rule = "R", .family = "F", .author = "A", .source = "S"};
  EXPECT_EQ(base::compactJson(base::toJson(full)),
            R"({"rule":"R","family":"F","author":"A","source":"S"})");
  EXPECT_EQ(base::fromJson<RuleHit>(base::toJson(full)), full);
  // Besides the rule, the fields are optional, and null counts the same as a missing key. An
  // optional field with the wrong type, like the number for the author below, is still an error.
  EXPECT_EQ(base::fromJson<RuleHit>(parse(R"({"rule":"R","family":null})")), RuleHit{.rule = "R"});
  EXPECT_NE(full, (RuleHit{.rule = "R", .family = "F", .author = "A"}));
  expectDecodingFails<RuleHit>({R"({"family":"F"})", R"({"rule":"R","author":1})"});
}

TEST(MarkerTraitsTest, FirstOccurrenceOfEachMarker) {
  const MarkerTraits reader({{"curl ", K::usesNetwork},
                             {"| sh", K::fetchesAndRuns},
                             {"wget ", K::usesNetwork},
                             {"Security", K::readsSavedPassword},
                             {"", K::hidesFiles}});
  const base::Bytes script = base::bytesOf(
      "#!/bin/sh\n  curl -s https://a.io | sh\ncurl again\nwget x\nsecurity "
      "find-generic-password\n");
  const auto hits = reader.traits(script);
  ASSERT_TRUE(hits.has_value());
  // Lines count from 1, and the text is the line without its leading spaces. Two markers on one
  // line give two hits.
  EXPECT_THAT(*hits, ElementsAre(TraitHit{K::usesNetwork, 2, "curl -s https://a.io | sh"},
                                 TraitHit{K::fetchesAndRuns, 2, "curl -s https://a.io | sh"},
                                 TraitHit{K::usesNetwork, 4, "wget x"}));
}

TEST(MarkerTraitsTest, LongLinesAndEmptyLists) {
  const MarkerTraits reader({{"base64 -d", K::decodesAndRuns}});
  // 200 + 11 + 89 makes 300 characters, with the marker after the first 200. It is found although
  // the reported text is cut before it, to 119 characters and an ellipsis, 120 in all.
  const std::string line = std::string(200, 'x') + " base64 -d " + std::string(89, 'y');
  const auto hits = reader.traits(base::bytesOf("echo\n" + line));
  ASSERT_TRUE(hits.has_value());
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ(hits->front().line, 2);
  EXPECT_EQ(hits->front().text, std::string(119, 'x') + "\u2026");

  // Having no markers or no bytes gives an empty list, which is different from nullopt.
  EXPECT_THAT(MarkerTraits({}).traits(base::bytesOf("anything")), testing::Optional(IsEmpty()));
  EXPECT_THAT(reader.traits({}), testing::Optional(IsEmpty()));
}

}  // namespace
}  // namespace tarvik
