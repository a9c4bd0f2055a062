// Add-ons in the Library folders' fixed places.

#include "RimvaleCore/leftovers/add_ons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RimvaleCore/bundles/sidecar_signatures.h"
#include "RimvaleCore/files/memory_file_system.h"

namespace rimvale {
namespace {

// Each test gets its own empty in-memory disk and plants what it needs before calling scan(). The
// initialiser of `reader` uses `fs` and `roots`, so both must stay declared above it.
class AddOnsTest : public ::testing::Test {
 protected:
  // A bundle folder at `path` whose Info.plist names `id`.
  std::string bundle(const std::string& path, const std::string& id) {
    fs->plistFile(path + "/Contents/Info.plist", {{"CFBundleIdentifier", id}});
    return path;
  }
  std::vector<AddOn> scan() const { return AddOns::scan(roots, *fs, reader); }

  std::shared_ptr<MemoryFileSystem> fs = std::make_shared<MemoryFileSystem>(base::Date(0));
  Roots roots = Roots::fixture(ItemPath("/"));
  BundleReader reader{
      .fs = fs, .signatures = std::make_shared<SidecarSignatures>(fs), .roots = roots};
};

// The results follow the places, not the order of planting: VST3 is planted before VST but found
// after it, and the system Library comes last. Both panes carry the same identifier and both are
// reported, so add-ons are not merged by it.
TEST_F(AddOnsTest, KindsComeFromThePlaceAndTheSystemLibraryIsViewOnly) {
  const std::string user = roots.library().string();
  const std::string system = roots.systemLibrary().string();
  bundle(user + "/PreferencePanes/Sample.prefPane", "com.example.pane");
  bundle(system + "/PreferencePanes/Sample.prefPane", "com.example.pane");
  bundle(roots.localLibrary.string() + "/Audio/Plug-Ins/VST3/Synth.vst3", "com.example.vst3");
  bundle(roots.localLibrary.string() + "/Audio/Plug-Ins/VST/Synth.vst", "com.example.vst");

  const auto found = scan();
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].id(), ItemPath(user + "/PreferencePanes/Sample.prefPane"));
  EXPECT_EQ(found[0].kind, AddOn::Kind::preferencePane);
  EXPECT_EQ(found[0].identity.bundleID, "com.example.pane");
  EXPECT_EQ(found[0].identity.source, AppSource::addOn);
  EXPECT_FALSE(found[0].viewOnly);
  EXPECT_EQ(found[1].kind, AddOn::Kind::vst);
  EXPECT_EQ(found[2].kind, AddOn::Kind::vst3);
  EXPECT_FALSE(found[2].viewOnly);
  EXPECT_EQ(found[3].id(), ItemPath(system + "/PreferencePanes/Sample.prefPane"));
  EXPECT_EQ(found[3].identity.source, AppSource::addOn);
  EXPECT_TRUE(found[3].viewOnly);
}

// Three items must be passed over: a plain file with the right extension, a link to a real bundle
// and a folder without an Info.plist. The one that counts has no ".saver" extension, so the
// contents decide and not the name.
TEST_F(AddOnsTest, OnlyFoldersThatReadAsBundlesCount) {
  const std::string savers = roots.library().appending("Screen Savers").string();
  fs->file(savers + "/Plain.saver", "not a bundle");
  // The real bundle lies outside the scanned places, so only the link could bring it in.
  bundle("/Elsewhere/Linked.saver", "com.example.linked");
  fs->link(savers + "/Linked.saver", "/Elsewhere/Linked.saver");
  fs->folder(savers + "/Empty.saver");
  bundle(savers + "/Odd name", "com.example.odd");
  const auto found = scan();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].id(), ItemPath(savers + "/Odd name"));
  EXPECT_EQ(found[0].kind, AddOn::Kind::screenSaver);
}

TEST_F(AddOnsTest, EveryAddOnIsViewOnlyWhenTheSystemRootIsTheRoot) {
  // Every path lies below "/", so even an add-on in the user's Library becomes view-only.
  roots.system = ItemPath("/");
  bundle(roots.library().string() + "/QuickLook/Sample.qlgenerator", "com.example.ql");
  const auto found = scan();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].viewOnly);
}

TEST(AddOnKindTest, ReadsExactlyItsNames) {
  const auto all = base::allCases<AddOn::Kind>();
  ASSERT_EQ(all.size(), 15u);
  EXPECT_EQ(all.front(), AddOn::Kind::preferencePane);
  EXPECT_EQ(all.back(), AddOn::Kind::coreAudio);
  EXPECT_EQ(base::caseNamed<AddOn::Kind>("vst3"), AddOn::Kind::vst3);
  EXPECT_EQ(base::caseNamed<AddOn::Kind>("VST3"), std::nullopt);
  EXPECT_EQ(base::toJson(AddOn::Kind::mailBundle), base::Json("mailBundle"));
  // Ties the table of places to the enumeration, one place for each kind in the same order. The
  // size is asserted first so that the loop cannot index past the end of places().
  ASSERT_EQ(AddOns::places().size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(AddOns::places()[i].second, all[i]);
}

}  // namespace
}  // namespace rimvale
