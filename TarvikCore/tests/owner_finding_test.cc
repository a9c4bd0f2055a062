// Who a startup item belongs to: the app it lies in, macOS, Homebrew, or an app of its team.

#include "TarvikCore/startup/owner_finding.h"

#include <gtest/gtest.h>

#include "TarvikCore/tests/inventory_fixture.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using How = Owner::How;
using namespace tarvik::fixture;

// Holds four apps, two of them of team T1, so the team cases have to settle on one of several
// candidates. Maker also carries a second id, "com.maker.sync", which a label can match.
class OwnerFindingTest : public ::testing::Test, public InventoryFixture {
 protected:
  OwnerFindingTest() {
    apps = {app("/Applications/Apple.app", "com.apple.tool", appleSigned()),
            app("/Applications/Other.app", "com.other.app", signedBy("T2")),
            app("/Applications/Maker.app", "com.maker.app", signedBy("T1"), {"com.maker.sync"}),
            app("/Applications/Second.app", "com.maker.second", signedBy("T1"))};
  }

  // The owner's bundle id, or "macOS", "Homebrew", "none"; with how it was found.
  std::string ownerOf(std::optional<std::string_view> program,
                      std::optional<rimvale::SignatureFacts> signature,
                      std::optional<std::string_view> ownFile = std::nullopt,
                      const std::vector<std::string>& ids = {}) {
    StartupItem item = blankItem(StartupItem::Kind::userAgent, "/L/a.plist");
    if (program) item.program = ItemPath(*program);
    item.signature = std::move(signature);
    // findOwner takes a pointer to the file, so the path is kept in a local that lives until the
    // call is over.
    const std::optional<ItemPath> file = ownFile ? std::optional(ItemPath(*ownFile)) : std::nullopt;
    const std::vector<std::string_view> idViews(ids.begin(), ids.end());
    const auto owner = findOwner(inventory(), item, file ? &*file : nullptr, idViews);
    if (!owner) return "none";
    // An owner without a bundle id shows its name instead, as in "macOS apple".
    return owner->bundleID.value_or(owner->name) + " " + std::string(base::rawText(owner->how));
  }
};

TEST_F(OwnerFindingTest, Rules) {
  const std::string inMaker = "/Applications/Maker.app/Contents/MacOS/agent";
  // Lying inside an app comes before the program's own Apple signature.
  EXPECT_EQ(ownerOf(inMaker, appleSigned()), "com.maker.app inside");
  EXPECT_EQ(ownerOf("/opt/x", std::nullopt, "/Applications/Maker.app/Contents/Library/a.plist"),
            "com.maker.app inside");
  // When the program and the item's file lie in different apps, the program's place decides.
  EXPECT_EQ(ownerOf(inMaker, std::nullopt, "/Applications/Other.app/a.plist"),
            "com.maker.app inside");
  // An app signed by Apple does not become the owner of what lies inside it.
  EXPECT_EQ(ownerOf("/Applications/Apple.app/Contents/MacOS/x", std::nullopt), "none");
  // The bundle's own path does not count as inside it, and no app here has team T9.
  EXPECT_EQ(ownerOf("/Applications/Maker.app", signedBy("T9")), "none");

  EXPECT_EQ(ownerOf("/usr/libexec/x", appleSigned()), "macOS apple");
  rimvale::SignatureFacts brokenApple = appleSigned();
  // The facts still name Apple as signer, so only the state keeps macOS from being the owner.
  brokenApple.state = rimvale::SignatureFacts::State::broken;
  EXPECT_EQ(ownerOf("/usr/libexec/x", brokenApple), "none");

  EXPECT_EQ(ownerOf("/usr/local/Cellar/redis/bin/redis", std::nullopt), "Homebrew homebrew");
  // The bare Homebrew folder is not a program within it.
  EXPECT_EQ(ownerOf("/opt/homebrew", std::nullopt), "none");

  // Both T1 apps share the team; the id picks Second, whatever its case.
  EXPECT_EQ(ownerOf("/opt/x", signedBy("T1"), std::nullopt, {"COM.MAKER.SECOND"}),
            "com.maker.second label");
  // An id may go on after the app's bundle id, provided a dot follows it.
  EXPECT_EQ(ownerOf("/opt/x", signedBy("T1"), std::nullopt, {"com.maker.second.agent"}),
            "com.maker.second label");
  // "com.maker.secondary" continues "com.maker.second" without a dot, so it does not match. The
  // next id is tried and equals Maker's extra one.
  EXPECT_EQ(
      ownerOf("/opt/x", signedBy("T1"), std::nullopt, {"com.maker.secondary", "com.maker.sync"}),
      "com.maker.app label");
  // With no id that fits, the team alone decides, and the result says "team" instead of "label".
  EXPECT_EQ(ownerOf("/opt/x", signedBy("T1"), std::nullopt, {"com.maker.secondary"}),
            "com.maker.app team");
  // Unlike bundle ids, teams are compared with their case: "t1" is not "T1".
  EXPECT_EQ(ownerOf("/opt/x", signedBy("t1")), "none");
  EXPECT_EQ(ownerOf("/opt/x", adHoc()), "none");
}

// Only an app whose own signature holds vouches for its team.
TEST_F(OwnerFindingTest, OnlyValidlySignedAppsOwnByTeam) {
  for (const auto state :
       {rimvale::SignatureFacts::State::broken, rimvale::SignatureFacts::State::adHoc}) {
    rimvale::SignatureFacts claimed = signedBy("T3");
    claimed.state = state;
    apps = {app("/Applications/Claims.app", "com.claims.app", claimed),
            app("/Applications/Real.app", "com.real.app", signedBy("T3"))};
    // Claims comes first and its bundle id equals the label, yet its signature does not hold, so
    // Real is chosen and only by team.
    EXPECT_EQ(ownerOf("/opt/x", signedBy("T3"), std::nullopt, {"com.claims.app"}),
              "com.real.app team");
    // Leaves Claims as the only app of T3, which shows that it is not used as a last resort
    // either.
    apps.pop_back();
    EXPECT_EQ(ownerOf("/opt/x", signedBy("T3"), std::nullopt, {"com.claims.app"}), "none");
  }
}

TEST_F(OwnerFindingTest, AppOwners) {
  const Owner owner = appOwner(apps[2], How::team);
  EXPECT_EQ(owner, (Owner{.kind = Owner::Kind::app,
                          .name = "Maker Display",
                          .bundleID = "com.maker.app",
                          .path = ItemPath("/Applications/Maker.app"),
                          .how = How::team}));
}

}  // namespace
}  // namespace tarvik
