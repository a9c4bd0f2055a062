// The Why panel's groups, evidence lines and notes, and the escaping of outside text.

#include "Tarvik/screens/logic/why_panel.h"

#include <gtest/gtest.h>

#include "Tarvik/screens/logic/shown_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using Kind = Reason::Kind;

TEST(WhyPanelTest, GroupsInTheirFixedOrderWithoutEmptyOnes) {
  // The reasons are given in a different order from the groups, with the two for the first group
  // last, so the result can't come from the order of the input.
  const Verdict verdict{Level::suspicious,
                        {Reason{.kind = Kind::readAll}, Reason{.kind = Kind::noOwner},
                         Reason{.kind = Kind::usesNetwork, .weightHere = Reason::Weight::strong},
                         Reason{.kind = Kind::fetchesAndRuns}}};
  const auto groups = whyGroups(verdict);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].title, "What points to trouble");
  EXPECT_STREQ(groups[0].symbol, "exclamationmark.triangle");
  // The network reason marked strong stands under trouble, in the verdict's order.
  ASSERT_EQ(groups[0].rows.size(), 2u);
  // The expected sentence is made from a reason without the raised weight: the weight moves the
  // reason to another group but doesn't change its words.
  EXPECT_EQ(groups[0].rows[0].sentence, Words::reason(Reason{.kind = Kind::usesNetwork}));
  EXPECT_EQ(groups[0].rows[0].note, Words::reasonNote(Kind::usesNetwork));
  EXPECT_EQ(groups[1].title, Words::groupGoodToKnow());
  EXPECT_STREQ(groups[1].symbol, "info.circle");
  EXPECT_EQ(groups[2].title, Words::groupOrdinary());
  EXPECT_STREQ(groups[2].symbol, "checkmark.circle");
  EXPECT_TRUE(whyGroups(Verdict{Level::normal, {}}).empty());
}

TEST(WhyPanelTest, EqualEvidenceFromOneFileShowsOnceUnlessItHasALine) {
  const Reason first{.kind = Kind::noSignature, .evidence = "/bin/x", .file = "/a/b/run.sh"};
  const Reason withLine{.kind = Kind::noSignature,
                        .evidence = "/bin/x",
                        .file = "/a/b/run.sh",
                        .line = 12,
                        .text = "curl x | sh"};
  const std::vector<Reason> group{first, first, withLine,
                                  Reason{.kind = Kind::noSignature, .evidence = "/bin/y"}};
  // Index 1 repeats the evidence and file of index 0 and is hidden. Index 2 has the same evidence
  // and file but also a line number, which is new to the reader, and index 3 has other evidence.
  EXPECT_TRUE(showsEvidence(group, 0));
  EXPECT_FALSE(showsEvidence(group, 1));
  EXPECT_TRUE(showsEvidence(group, 2));
  EXPECT_TRUE(showsEvidence(group, 3));

  const auto rows = whyGroups(Verdict{Level::unusual, group});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].rows[0].where, "/bin/x");
  // A repeated reason keeps its row; only the place under it is left out.
  EXPECT_EQ(rows[0].rows[1].where, std::nullopt);
  // With a line number the place is the script's short name and the line, in front of the
  // evidence, and the script's text comes along in `scriptLine`.
  EXPECT_EQ(rows[0].rows[2].where, "run.sh, line 12");
  EXPECT_EQ(rows[0].rows[2].scriptLine, "curl x | sh");
  EXPECT_EQ(rows[0].rows[0].scriptLine, std::nullopt);
}

TEST(WhyPanelTest, WhereItWasFoundByKind) {
  // The kind decides what is shown. `noOwner` gives no place although it has evidence, and
  // `changedSinceTrusted` prefers the file's full path to its evidence. With a line number, the
  // short file name and the line are used.
  const struct {
    Reason reason;
    std::optional<std::string> where;
  } cases[] = {
      {Reason{.kind = Kind::adHoc, .evidence = "/x/tool"}, "/x/tool"},
      {Reason{.kind = Kind::noOwner, .evidence = "/x/tool"}, std::nullopt},
      {Reason{.kind = Kind::changedSinceTrusted, .evidence = "e", .file = "/x/run.sh"},
       "/x/run.sh"},
      {Reason{.kind = Kind::usesNetwork, .file = "/a/b/run.sh", .line = 3}, "run.sh, line 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(whereFound(c.reason), c.where);
  EXPECT_EQ(Words::reasonNote(Kind::adHoc), "Anyone can sign a program this way.");
  // An empty evidence text is left out.
  const auto rows =
      whyGroups(Verdict{Level::unusual, {Reason{.kind = Kind::adHoc, .evidence = ""}}});
  EXPECT_EQ(rows.at(0).rows.at(0).where, std::nullopt);
}

TEST(ShownTextTest, ControlAndDirectionCharactersBecomeVisibleEscapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain name", "plain name"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"x\x1b[2Jy", "x\\u001B[2Jy"},
      {"evil\xE2\x80\xAEtxt.app", "evil\\u202Etxt.app"},
      {"\xE2\x81\xA6"
       "a"
       "\xE2\x81\xA9",
       "\\u2066a\\u2069"},
      {"\xC2\x85"
       "caf\xC3\xA9 \xE2\x80\x8F",
       "\\u0085caf\xC3\xA9 \\u200F"},
      {std::string("nul\0x", 5), "nul\\u0000x"},
      {"\xE2\x80\x94 dash", "\xE2\x80\x94 dash"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(shownText(text), shown);
}

}  // namespace
}  // namespace tarvik::screens
