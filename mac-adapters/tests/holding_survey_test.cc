// The survey of the holding folder, and putting a file back beside its taken place.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "mac-adapters/holding/holding.h"
#include "mac-adapters/tests/holding_test_mac.h"
#include "platform/testing/as_nobody.h"

namespace tarvik {
namespace {

using testing::TestMac;
using testing::writeText;

constexpr base::Date kSurveyNow(800000000);

HeldItem heldAt(const TestMac& mac, const Holding& holding, const rimvale::ItemPath& path,
                const std::string& bytes) {
  writeText(mac.host(path), bytes);
  const HoldResult result = holding.hold(
      {HoldTarget{.path = path, .seen = std::nullopt, .title = path.name(), .why = {}}},
      std::nullopt, kSurveyNow);
  EXPECT_EQ(result.held.size(), 1u);
  return result.held.at(0);
}

std::string contentsOf(const rimvale::ItemPath& path) {
  std::ifstream file(path.string(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Each problem is named, and nothing in the holding folder is moved or removed by looking.
TEST(HoldingSurveyTest, NamesEachProblemAndTouchesNothing) {
  TestMac mac;
  const Holding holding = mac.holding();
  const HeldItem plain = heldAt(mac, holding, mac.path("plain.sh"), "a");
  const HeldItem gone = heldAt(mac, holding, mac.path("gone.sh"), "b");
  const HeldItem taken = heldAt(mac, holding, mac.path("taken.sh"), "c");
  const HeldItem first = heldAt(mac, holding, mac.path("twice.sh"), "d");
  const HeldItem second = heldAt(mac, holding, mac.path("twice.sh"), "e");
  std::filesystem::remove(mac.host(holding.itemFolder(gone.id)).string() + "/item");
  writeText(mac.file("taken.sh"), "someone else");
  // A record that names a place inside the holding folder, a held file without its record, and
  // a file Tarvik never put there.
  HeldItem inside = plain;
  inside.id = base::UUID::random();
  inside.original = holding.folder.appending("x");
  std::filesystem::create_directory(mac.host(holding.itemFolder(inside.id)).string());
  ASSERT_EQ(holding.writeRecord(inside, holding.itemFolder(inside.id)), 0);
  const rimvale::ItemPath orphan = holding.itemFolder(base::UUID::random());
  std::filesystem::create_directory(mac.host(orphan).string());
  writeText(mac.host(orphan.appending("item")), "f");
  writeText(mac.host(holding.folder.appending("notes.txt")), "g");

  const HeldSurvey survey = holding.survey();
  EXPECT_EQ(survey.items.size(), 6u);
  const std::map<std::string, HeldIssue> expected{{gone.id.text(), HeldIssue::missing},
                                                  {taken.id.text(), HeldIssue::placeTaken},
                                                  {first.id.text(), HeldIssue::sameOriginal},
                                                  {second.id.text(), HeldIssue::sameOriginal},
                                                  {inside.id.text(), HeldIssue::inHolding}};
  EXPECT_EQ(survey.issues, expected);
  std::map<std::string, bool> strays;
  for (const HeldSurvey::Stray& stray : survey.strays) strays[stray.path.name()] = stray.heldFile;
  EXPECT_EQ(strays, (std::map<std::string, bool>{{orphan.name(), true}, {"notes.txt", false}}));
  EXPECT_EQ(contentsOf(mac.host(orphan.appending("item"))), "f");
  EXPECT_EQ(contentsOf(mac.host(holding.folder.appending("notes.txt"))), "g");
  EXPECT_EQ(holding.list().size(), 6u);
}

// Beside a taken place, under the first free name; the one in the place is left alone.
// A Mac volume keeps its owners: another account may not enter the Mac user's home, where the
// holding folder lies. Its survey then says so, and lists nothing; a missing holding folder is
// an empty one.
TEST(HoldingSurveyTest, AHoldingFolderThisAccountMayNotOpenIsToldFromAnEmptyOne) {
  TestMac mac;
  const Holding holding = mac.holding();
  heldAt(mac, holding, mac.path("Users/ann/Downloads/a.sh"), "a");
  for (const char* open :
       {"/Users", "/Users/ann/Library", "/Users/ann/Library/Application Support"})
    ::chmod(mac.host(open).c_str(), 0755);
  ::chmod(mac.host("/Users/ann").c_str(), 0700);

  EXPECT_EQ(holding.survey().unopened, std::nullopt) << "root opens it";
  EXPECT_TRUE(platform::testing::heldAsNobody([&] {
    const HeldSurvey survey = holding.survey();
    return survey.unopened == holding.folder && survey.items.empty();
  }));

  ::chmod(mac.host("/Users/ann").c_str(), 0755);
  std::filesystem::remove_all(mac.host(holding.folder.parent()).string());
  EXPECT_TRUE(platform::testing::heldAsNobody([&] { return !holding.survey().unopened; }))
      << "no data folder yet";
}

TEST(HoldingSurveyTest, PutBackBesideTakesTheFirstFreeName) {
  TestMac mac;
  const Holding holding = mac.holding();
  const HeldItem first = heldAt(mac, holding, mac.path("job.sh"), "first");
  const HeldItem second = heldAt(mac, holding, mac.path("job.sh"), "second");
  writeText(mac.file("job.sh"), "now");
  writeText(mac.file("job (put back).sh"), "taken too");

  const HoldResult back = holding.putBackBeside(first);
  ASSERT_EQ(back.held.size(), 1u);
  EXPECT_EQ(back.held[0].original, mac.path("job (put back 2).sh"));
  EXPECT_EQ(contentsOf(mac.file("job (put back 2).sh")), "first");
  EXPECT_EQ(contentsOf(mac.file("job.sh")), "now");
  EXPECT_EQ(holding.list(), std::vector{second});

  std::filesystem::remove(mac.file("job.sh").string());
  EXPECT_EQ(holding.putBack({second}).held, std::vector{second});
  EXPECT_EQ(contentsOf(mac.file("job.sh")), "second");

  HeldItem helperHeld = first;
  helperHeld.helperHeld = true;
  EXPECT_EQ(holding.putBackBeside(helperHeld).skipped.at(0).why, HoldSkip::failed);
}

}  // namespace
}  // namespace tarvik
