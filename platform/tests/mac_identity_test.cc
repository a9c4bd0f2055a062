// What tells two Macs apart: the parts known to both must agree; a record keeps its parts.

#include "platform/mac_identity.h"

#include <gtest/gtest.h>

#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

// Beyond 2^53 and not exactly representable as a double, so the read-back test notices a record
// whose numbers pass through floating point.
constexpr std::int64_t kBorn = 1'700'000'000'123'456'789;

const MacIdentity kRecorded{.volume = "5f1c0b2a-93d4-4e6f-8a71-0c2d3e4f5a6b",
                            .root = FolderIdentity{.inode = 2, .born = kBorn},
                            .user = FolderIdentity{.inode = 163, .born = kBorn + 7}};

// A part that is missing on either side says nothing, so two identities with nothing in common to
// compare may still be the same Mac. One differing part is enough to tell them apart.
TEST(MacIdentityTest, TheMacIsAnotherWhenAPartKnownToBothDiffers) {
  // Works on a copy of kRecorded, so each row differs from it by its own change alone.
  const auto with = [](auto change) {
    MacIdentity found = kRecorded;
    change(found);
    return found;
  };
  const struct {
    const char* name;
    MacIdentity found;
    bool same;
  } cases[] = {
      {"the same", kRecorded, true},
      {"another volume", with([](MacIdentity& m) { m.volume = "0e5a4c2d"; }), false},
      {"the root laid out anew", with([](MacIdentity& m) { m.root->born = kBorn + 1; }), false},
      {"another root folder", with([](MacIdentity& m) { m.root->inode = 3; }), false},
      {"another user folder", with([](MacIdentity& m) { m.user->inode = 164; }), false},
      {"no volume UUID now", with([](MacIdentity& m) { m.volume.reset(); }), true},
      {"no birth times now", with([](MacIdentity& m) {
         m.root->born.reset();
         m.user->born.reset();
       }),
       true},
      {"no birth times, another user folder",
       with([](MacIdentity& m) { m.user = FolderIdentity{.inode = 99}; }), false},
      {"no user folder now", with([](MacIdentity& m) { m.user.reset(); }), true},
      {"nothing known now", MacIdentity{}, true},
  };
  for (const auto& [name, found, same] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(mayBeSameMac(kRecorded, found), same);
    // The order of the two must not matter, so each row is asked both ways round.
    EXPECT_EQ(mayBeSameMac(found, kRecorded), same);
  }
}

TEST(MacIdentityTest, ARecordReadsBackAsItWasWritten) {
  for (const MacIdentity& identity :
       {kRecorded, MacIdentity{}, MacIdentity{.root = FolderIdentity{.inode = 2}}}) {
    EXPECT_EQ(base::parseJsonAs<MacIdentity>(base::compactJson(base::toJson(identity))), identity);
  }
  // A folder identity without its inode is no record: the whole text is turned down, not filled in
  // with a default.
  EXPECT_EQ(base::parseJsonAs<MacIdentity>(R"({"root":{"born":1}})"), std::nullopt);
}

TEST(MacIdentityTest, AFolderLaidOutAnewAtThePathIsAnotherMac) {
  testing::TemporaryFolder temporary;
  temporary.folder("mac/Users/ann");
  MountTable mounts;
  const MacIdentity first = macIdentityOf(temporary.at("mac"), "ann", mounts);
  ASSERT_TRUE(first.root);
  ASSERT_TRUE(first.user);
  EXPECT_TRUE(mayBeSameMac(first, macIdentityOf(temporary.at("mac"), "ann", mounts)));
  // A user without a folder leaves that part unset; the rest of the identity is still read.
  EXPECT_EQ(macIdentityOf(temporary.at("mac"), "bea", mounts).user, std::nullopt);
  // Kept aside while another is laid out, so that the folders' numbers cannot be reused.
  std::filesystem::rename(temporary.at("mac"), temporary.at("aside"));
  temporary.folder("mac/Users/ann");
  // The path and the names are as before, so the difference can come only from the folders
  // themselves.
  EXPECT_FALSE(mayBeSameMac(first, macIdentityOf(temporary.at("mac"), "ann", mounts)));
  // A link in the user's place is no user folder.
  std::filesystem::remove_all(temporary.at("mac/Users/ann"));
  // The link leads to a real folder, the first ann's, and still must not be taken for the user's
  // own.
  temporary.link("mac/Users/ann", temporary.at("aside/Users/ann"));
  EXPECT_EQ(macIdentityOf(temporary.at("mac"), "ann", mounts).user, std::nullopt);
}

}  // namespace
}  // namespace platform
