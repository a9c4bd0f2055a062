// What the trust sheet says for one entry, a batch, a suspicious entry and the left-out ones.

#include "Tarvik/screens/logic/trust_sheet.h"

#include <gtest/gtest.h>

#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using Kind = Reason::Kind;

// Makes an entry whose pinned files are exactly the `files` scripts asked for. The agent's program
// is cleared, and the label is set to the last part of the path, which is the name the tests
// expect in titles and headings.
StartupEntry withFiles(Level worked, const std::string& path, int files) {
  StartupItem item = tarvik::testing::agent(path);
  item.program.reset();
  // For "/L/foo.plist" the last slash is at 2, so the label is the text from 3 on, "foo.plist".
  // Without a slash, `npos + 1` wraps to 0 and the whole path is kept.
  item.label = path.substr(path.rfind('/') + 1);
  for (int i = 0; i < files; ++i) {
    item.pinFiles.push_back(PinFile{
        .path = rimvale::ItemPath("/Users/u/Library/Thing/file" + std::to_string(i) + ".sh"),
        .role = PinFile::Role::script});
  }
  return testing::entryAt(worked, std::move(item));
}

TrustAsk askOf(std::vector<StartupEntry> entries, std::vector<StartupEntry> left = {}) {
  return TrustAsk{
      .id = base::UUID::random(), .entries = std::move(entries), .left = std::move(left)};
}

TEST(TrustSheetTest, OneEntryWithTwoFiles) {
  const TrustSheetLook look = trustSheetLook(askOf({withFiles(Level::unusual, "/L/foo.plist", 2)}));
  EXPECT_EQ(look.title, "Trust foo.plist?");
  EXPECT_EQ(look.body, Words::trustBody(2));
  // Shows that the body really depends on the number of files; otherwise the comparison above
  // would also pass for a fixed text.
  EXPECT_NE(look.body, Words::trustBody(3));
  ASSERT_EQ(look.blocks.size(), 1u);
  EXPECT_EQ(look.blocks[0].heading, std::nullopt);
  ASSERT_EQ(look.blocks[0].files.size(), 2u);
  EXPECT_EQ(look.blocks[0].files[1].name, "file1.sh");
  EXPECT_EQ(look.blocks[0].files[1].folder, "/Users/u/Library/Thing");
  // A single entry has no heading, so its two files are the only lines.
  EXPECT_EQ(look.lineCount, 2);
  EXPECT_FALSE(look.risky);
  EXPECT_EQ(look.trustTitle, "Trust It");
  EXPECT_TRUE(look.trustIsDefault);
  EXPECT_EQ(look.limit, Words::trustLimit());
}

TEST(TrustSheetTest, NoFilesSayNothingCanBeRememberedNeverZeroFiles) {
  const TrustSheetLook look = trustSheetLook(askOf({withFiles(Level::unusual, "/L/foo.plist", 0)}));
  EXPECT_EQ(look.body, Words::trustBody(0));
  EXPECT_EQ(look.body.find('0'), std::string::npos) << look.body;
  EXPECT_TRUE(look.blocks.at(0).files.empty());
  EXPECT_EQ(look.blocks.at(0).none, Words::trustNoFiles());
  // The line that stands in for the missing files takes up room in the list, so it counts as one.
  EXPECT_EQ(look.lineCount, 1);

  // In a batch, the entry with nothing to pin says so under its heading.
  const TrustSheetLook batch = trustSheetLook(askOf(
      {withFiles(Level::unusual, "/L/a.plist", 2), withFiles(Level::unusual, "/L/b.plist", 0)}));
  EXPECT_EQ(batch.blocks.at(0).none, std::nullopt);
  EXPECT_EQ(batch.blocks.at(1).none, Words::trustNoFiles());
  // Two files and a heading for a.plist, then a heading and the "no files" line for b.plist: 5 in
  // all.
  EXPECT_EQ(batch.lineCount, 2 + 1 + 1 + 1);
}

TEST(TrustSheetTest, ASingleSuspiciousEntryListsItsRisksAndReturnDoesNotTrust) {
  StartupEntry risky = withFiles(Level::suspicious, "/L/foo.plist", 1);
  // Of the two reasons just the first is a strong one; `readAll` must not appear among the risks.
  risky.worked.reasons = {Reason{.kind = Kind::fetchesAndRuns}, Reason{.kind = Kind::readAll}};
  const TrustSheetLook look = trustSheetLook(askOf({risky}));
  EXPECT_TRUE(look.risky);
  EXPECT_EQ(look.risks,
            std::vector<std::string>{Words::reason(Reason{.kind = Kind::fetchesAndRuns})});
  EXPECT_EQ(look.trustTitle, "Trust It Anyway");
  EXPECT_FALSE(look.trustIsDefault);
}

TEST(TrustSheetTest, ABatchHasHeadingsAndScrollsFromTenLines) {
  // A suspicious entry within a batch doesn't make the sheet risky, so there is no risk card and
  // Return still trusts.
  StartupEntry suspicious = withFiles(Level::suspicious, "/L/b.plist", 4);
  const TrustSheetLook ten =
      trustSheetLook(askOf({withFiles(Level::unusual, "/L/a.plist", 4), suspicious},
                           {withFiles(Level::suspicious, "/L/c.plist", 1)}));
  EXPECT_EQ(ten.title, Words::trustTitleMany(2));
  EXPECT_EQ(ten.body, Words::trustBodyBatch());
  EXPECT_FALSE(ten.risky);
  EXPECT_EQ(ten.blocks.at(1).heading, "b.plist");
  // Four files and a heading for each of the two entries: 5 + 5 = 10, the first count that
  // scrolls. The left-out entry has a line of its own elsewhere and adds nothing here.
  EXPECT_EQ(ten.lineCount, 10);
  EXPECT_TRUE(ten.scrolls());
  EXPECT_EQ(ten.trustTitle, "Trust 2 Items");
  EXPECT_TRUE(ten.trustIsDefault);
  EXPECT_EQ(ten.leftOut, std::vector<std::string>{Words::leftOut("c.plist")});

  // One file less gives 5 + 4 = 9, just under the limit.
  const TrustSheetLook nine = trustSheetLook(askOf(
      {withFiles(Level::unusual, "/L/a.plist", 4), withFiles(Level::unusual, "/L/b.plist", 3)}));
  EXPECT_EQ(nine.lineCount, 9);
  EXPECT_FALSE(nine.scrolls());
}

TEST(TrustSheetTest, HandOversAndAHomebrewInterpreterAddTheirLines) {
  StartupEntry brewed = withFiles(Level::unusual, "/L/a.plist", 1);
  brewed.item.interpreterInHomebrew = true;
  // The sheet names the interpreter by the last part of its path, "python3", and not by the folder
  // it is in.
  brewed.item.interpreterPath = rimvale::ItemPath("/opt/homebrew/bin/python3");
  brewed.worked.reasons = {Reason{.kind = Kind::handsOver}};
  const TrustSheetLook look = trustSheetLook(askOf({brewed}));
  EXPECT_EQ(look.otherFiles, Words::trustOtherFiles());
  EXPECT_EQ(look.homebrew, Words::trustHomebrew("python3"));
  // The same entry without the hand-over reason and the Homebrew interpreter must get neither
  // line.
  const TrustSheetLook plain = trustSheetLook(askOf({withFiles(Level::unusual, "/L/a.plist", 1)}));
  EXPECT_EQ(plain.otherFiles, std::nullopt);
  EXPECT_EQ(plain.homebrew, std::nullopt);
}

}  // namespace
}  // namespace tarvik::screens
