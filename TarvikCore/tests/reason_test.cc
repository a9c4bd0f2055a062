// Reasons, their kinds and weights, and levels.

#include "TarvikCore/reasons/reason.h"

#include <gtest/gtest.h>

#include <map>
#include <unordered_set>

#include "TarvikCore/reasons/level.h"

namespace tarvik {
namespace {

using K = Reason::Kind;
using W = Reason::Weight;

// The order of the kinds is part of what is checked, because the next test compares kinds as a
// range. A new kind needs a row at its own position and a higher count.
TEST(ReasonKindTest, AllKindsInOrderWithTheirWeights) {
  const std::vector<std::pair<std::string_view, W>> expected{
      {"knownRule", W::strong},
      {"noSignature", W::strong},
      {"adHoc", W::strong},
      {"brokenSignature", W::strong},
      {"notNotarized", W::weak},
      {"hiddenPlace", W::strong},
      {"tempPlace", W::strong},
      {"downloadsPlace", W::strong},
      {"sharedPlace", W::strong},
      {"programMissing", W::weak},
      {"insertsLibraries", W::strong},
      {"claimsApple", W::strong},
      {"noOwner", W::weak},
      {"inlineScript", W::weak},
      {"downloaded", W::weak},
      {"unreadable", W::weak},
      {"fetchesAndRuns", W::strong},
      {"decodesAndRuns", W::strong},
      {"scrambled", W::strong},
      {"asksForPassword", W::strong},
      {"readsPasswordStores", W::strong},
      {"installsStartup", W::strong},
      {"weakensChecks", W::strong},
      {"remoteShell", W::strong},
      {"watchesYou", W::strong},
      {"hidesFiles", W::strong},
      {"usesNetwork", W::weak},
      {"readsSavedPassword", W::weak},
      {"changesOwnJob", W::weak},
      {"runsBuiltCode", W::weak},
      {"handsOver", W::weak},
      {"longLines", W::weak},
      {"couldNotRead", W::weak},
      {"appleToolWithOrders", W::weak},
      {"fakeInterpreter", W::strong},
      {"interpreterPlace", W::strong},
      {"loadsExtraCode", W::strong},
      {"othersCanChange", W::strong},
      {"handsOverToHidden", W::strong},
      {"borrowsAppName", W::strong},
      {"longInline", W::strong},
      {"builtOnThisMac", W::weak},
      {"notFromHomebrew", W::weak},
      {"linksToSystemTool", W::weak},
      {"linkedSettings", W::info},
      {"linkedFolder", W::info},
      {"startsAgain", W::info},
      {"savedHere", W::info},
      {"changedSinceTrusted", W::weak},
      {"madeHere", W::inFavour},
      {"readAll", W::inFavour},
      {"noFetch", W::inFavour},
      {"noPasswords", W::inFavour},
      {"ordinaryPlace", W::inFavour},
      {"applesInterpreter", W::inFavour},
      {"nameMatchesFolder", W::inFavour},
      {"unchangedSince", W::inFavour},
      {"cantSeeWriter", W::cantTell},
      {"cantSeeServer", W::cantTell},
  };
  const auto kinds = base::allCases<K>();
  // Stops the test before the loop if a kind was added or removed, since the loop indexes expected
  // by the position in kinds.
  ASSERT_EQ(kinds.size(), 59u);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(base::rawText(kinds[i]), expected[i].first) << i;
    EXPECT_EQ(Reason::weightOf(kinds[i]), expected[i].second) << expected[i].first;
    // The name must lead back to the same kind, as JSON stores kinds by name.
    EXPECT_EQ(base::caseNamed<K>(expected[i].first), kinds[i]);
  }
}

TEST(ReasonKindTest, NamedSets) {
  // fetchesAndRuns to hidesFiles are rows 17 to 26 of the table above, which makes ten kinds. A
  // set of ten that stays within these bounds must be exactly that run, so the size and the bounds
  // are needed together.
  EXPECT_EQ(Reason::riskyTraits().size(), 10u);
  EXPECT_EQ(Reason::goodToKnow().size(), 11u);
  for (const K kind : Reason::riskyTraits()) {
    EXPECT_GE(kind, K::fetchesAndRuns);
    EXPECT_LE(kind, K::hidesFiles);
  }
  // Weight does not settle membership: the weak changedSinceTrusted is in, while startsAgain,
  // which is only info, is left out.
  EXPECT_TRUE(Reason::goodToKnow().contains(K::changedSinceTrusted));
  EXPECT_TRUE(Reason::goodToKnow().contains(K::notFromHomebrew));
  EXPECT_FALSE(Reason::goodToKnow().contains(K::startsAgain));
  EXPECT_FALSE(Reason::riskyTraits().contains(K::savedHere));
}

TEST(ReasonTest, WeightHereReplacesTheKindsWeight) {
  const Reason strongDownload{.kind = K::downloaded, .weightHere = W::strong};
  EXPECT_EQ(strongDownload.weight(), W::strong);
  EXPECT_TRUE(strongDownload.isStrong());
  const Reason plainDownload{.kind = K::downloaded};
  EXPECT_EQ(plainDownload.weight(), W::weak);
  EXPECT_FALSE(plainDownload.isStrong());

  const Reason mildScramble{.kind = K::scrambled, .weightHere = W::info};
  EXPECT_EQ(mildScramble.weight(), W::info);
  EXPECT_FALSE(mildScramble.isStrong());
  // The trait goes by kind, so lowering the weight to info does not take it away.
  EXPECT_TRUE(mildScramble.isRiskyTrait());
}

TEST(ReasonTest, EqualityAndHashCoverEveryField) {
  // The two spellings of the accented letter are equal text, so the hashes must agree as well.
  const Reason base{.kind = K::handsOver, .evidence = "caf\u00E9", .file = "/a", .line = 3};
  const Reason decomposed{.kind = K::handsOver, .evidence = "cafe\u0301", .file = "/a", .line = 3};
  EXPECT_EQ(base, decomposed);
  EXPECT_EQ(std::hash<Reason>()(base), std::hash<Reason>()(decomposed));
  Reason otherLine = base;
  otherLine.line = 4;
  Reason weighted = base;
  // weak is already the weight of handsOver, so weight() is the same for both. They still differ,
  // since equality looks at whether weightHere is set.
  weighted.weightHere = W::weak;
  Reason withText = base;
  // An empty text is not the same as no text.
  withText.text = "";
  EXPECT_NE(base, otherLine);
  EXPECT_NE(base, weighted);
  EXPECT_NE(base, withText);
  const std::unordered_set<Reason> set{base, decomposed, otherLine, weighted, withText};
  // Five go in and four remain: base and decomposed count as one.
  EXPECT_EQ(set.size(), 4u);
}

TEST(ReasonJsonTest, WritesOnlyWhatIsPresent) {
  // Optional fields that are not set are left out rather than written as null.
  EXPECT_EQ(base::compactJson(base::toJson(Reason{.kind = K::madeHere})), R"({"kind":"madeHere"})");
  const Reason full{.kind = K::downloaded,
                    .evidence = "Safari",
                    .file = "/Users/u/x.sh",
                    .line = 7,
                    .text = "curl x",
                    .weightHere = W::strong};
  const base::Json json = base::toJson(full);
  EXPECT_EQ(base::compactJson(json),
            R"({"kind":"downloaded","evidence":"Safari","file":"/Users/u/x.sh","line":7,)"
            R"("text":"curl x","weightHere":"strong"})");
  EXPECT_EQ(base::fromJson<Reason>(json), full);
}

TEST(ReasonJsonTest, DecodesStrictly) {
  // null counts as absent for an optional field, and the unknown key x is skipped.
  EXPECT_EQ(base::fromJson<Reason>(base::Json::parse(R"({"kind":"madeHere","line":null,"x":1})")),
            Reason{.kind = K::madeHere});
  // Names must match in letter case, kind must be there and not null, and 1.5 is refused as a line
  // instead of being cut to 1.
  for (const char* text : {R"({"kind":"madehere"})", R"({"kind":"MadeHere"})", R"({})",
                           R"({"kind":null})", R"({"kind":"adHoc","weightHere":"Strong"})",
                           R"({"kind":"adHoc","line":1.5})", R"({"kind":"adHoc","file":3})"}) {
    EXPECT_THROW(base::fromJson<Reason>(base::Json::parse(text)), base::DecodeError) << text;
  }
}

TEST(LevelTest, OrderRawValuesAndJson) {
  EXPECT_GT(Level::suspicious, Level::unusual);
  EXPECT_LT(Level::yours, Level::plainScript);
  // The raw value is also the index in kAllLevels, from 0 to 5, and JSON stores that number.
  // Moving a level would therefore change the meaning of saved values.
  for (int raw = 0; raw < 6; ++raw) {
    EXPECT_EQ(levelWithRawValue(raw), kAllLevels[raw]);
    EXPECT_EQ(base::fromJson<Level>(base::toJson(kAllLevels[raw])), kAllLevels[raw]);
  }
  EXPECT_EQ(base::toJson(Level::known), base::Json(5));
  // Numbers outside 0 to 5 give nullopt here but throw when read from JSON, where text in place of
  // a number is refused as well.
  EXPECT_EQ(levelWithRawValue(6), std::nullopt);
  EXPECT_EQ(levelWithRawValue(-1), std::nullopt);
  EXPECT_THROW(base::fromJson<Level>(base::Json(6)), base::DecodeError);
  EXPECT_THROW(base::fromJson<Level>(base::Json(-1)), base::DecodeError);
  EXPECT_THROW(base::fromJson<Level>(base::Json("normal")), base::DecodeError);
}

}  // namespace
}  // namespace tarvik
