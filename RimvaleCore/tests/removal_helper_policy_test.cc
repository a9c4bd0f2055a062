// The removal helper's policy over a small Mac in memory.

#include <gtest/gtest.h>

#include <string>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/removal/helper_policy.h"

namespace rimvale {
namespace {

// Checks which requests the helper's policy lets through, judged by the refusal it returns;
// std::nullopt means allowed. Tests build requests with the fixture's size, trash and named
// helpers, or by hand where fields have to be absent or wrong, and run them against the fixture's
// file system. SetUp lays out a few folders and files that tests then add to or alter, so an
// answer depends on the state of the tree at the time of the call. Size requests carry most of the
// path rules, since trash requests also need the recorded item to agree.
constexpr char kID[] = "com.example.editor";

// GoogleTest makes a new fixture object for each test, so links, modes and files changed in one
// test don't reach the next.
class HelperPolicyTest : public testing::Test {
 protected:
  MemoryFileSystem fs{base::Date(1000)};
  // The false turns off the owner and mode check on parent folders;
  // RootParentsMustBeRootsAndClosed makes its own policy with true.
  HelperPolicy policy{Roots::live("/Users/user", "/var/folders/zz/T", {}), false};

  void SetUp() override {
    for (const char* folder :
         {"/Library", "/Library/Caches", "/Library/LaunchDaemons", "/Library/Extensions"}) {
      fs.folder(folder, 30, 0);
      fs.setMode(folder, 0755);
    }
    rootFile("/Library/Caches/com.example.editor");
    // Here the identifier is followed by a dot and more, which counts as carrying it. In the next
    // file a letter follows directly, and the last has just the app's name; neither of those may
    // match.
    rootFile("/Library/Caches/com.example.editor.ShipIt");
    rootFile("/Library/Caches/com.example.editorx");
    rootFile("/Library/Caches/Editor");
  }

  ItemPath rootFile(const std::string& path) {
    const ItemPath made = fs.file(path, "data", 10, 0);
    fs.setMode(path, 0644);
    return made;
  }
  std::optional<HelperRefusal> size(const std::string& path, const HelperPolicy& with) const {
    return with.check({.verb = HelperVerb::size, .bundleID = kID, .path = path}, fs);
  }
  std::optional<HelperRefusal> size(const std::string& path) const { return size(path, policy); }
  // The item must exist, as its node is dereferenced to fill in the request. The shift, in
  // seconds, moves the claimed modification time away from the real one.
  std::optional<HelperRefusal> trash(const std::string& path, double shift) const {
    const Node node = *fs.node(ItemPath(path));
    return policy.check({.verb = HelperVerb::trash,
                         .bundleID = kID,
                         .path = path,
                         .fileID = node.fileID,
                         .bytes = node.bytes,
                         .modified = node.modified.unixSeconds() + shift},
                        fs);
  }
  // Puts the target in the label for stopService and in the receipt for the other verb. Passing
  // std::nullopt leaves that field unset, which tests a request without a target.
  std::optional<HelperRefusal> named(HelperVerb verb, std::optional<std::string> target,
                                     const std::string& id = kID) const {
    HelperRequest request{.verb = verb, .bundleID = id};
    (verb == HelperVerb::stopService ? request.label : request.receipt) = std::move(target);
    return policy.check(request, fs);
  }
};

TEST_F(HelperPolicyTest, TheBundleIdentifierIsCheckedForEveryVerb) {
  const auto version = [&](const std::string& id) {
    return policy.check({.verb = HelperVerb::version, .bundleID = id}, fs);
  };
  EXPECT_EQ(version(""), HelperRefusal::notAnID);
  EXPECT_EQ(version("com.example"), HelperRefusal::notAnID);
  EXPECT_EQ(version("com.apple.finder"), HelperRefusal::appleID);
  // The Apple prefix is compared without regard to case, so capitals don't get round the refusal.
  EXPECT_EQ(version("COM.Apple.finder"), HelperRefusal::appleID);
  EXPECT_EQ(version(kID), std::nullopt);
  // The prefix has 12 characters, so 243 more make 255, the longest identifier accepted; 244 make
  // 256 and are refused.
  EXPECT_EQ(version("com.example." + std::string(243, 'a')), std::nullopt);
  EXPECT_EQ(version("com.example." + std::string(244, 'a')), HelperRefusal::notAnID);
  EXPECT_EQ(version("-com.example.editor"), HelperRefusal::notAnID);
}

TEST_F(HelperPolicyTest, LabelsAndReceiptsMustCarryTheIdentifier) {
  for (const HelperVerb verb : {HelperVerb::stopService, HelperVerb::forgetReceipt}) {
    EXPECT_EQ(named(verb, "COM.EXAMPLE.Editor.helper"), std::nullopt);
    EXPECT_EQ(named(verb, kID), std::nullopt);
    EXPECT_EQ(named(verb, "com.example.editorx"), HelperRefusal::noMatch);
    EXPECT_EQ(named(verb, "com.other.tool"), HelperRefusal::noMatch);
    // A missing target is refused as no identifier, not as one that fails to match.
    EXPECT_EQ(named(verb, std::nullopt), HelperRefusal::notAnID);
    EXPECT_EQ(named(verb, "com example editor"), HelperRefusal::notAnID);
  }
}

TEST_F(HelperPolicyTest, TargetsThatWouldReadAsOptionsAreNotIdentifiers) {
  // Target and bundle identifier are the same text, so they would match each other; the leading
  // dash alone has to cause the refusal. A command-line tool could take such a target for an
  // option.
  EXPECT_EQ(named(HelperVerb::forgetReceipt, "-x.example.editor", "-x.example.editor"),
            HelperRefusal::notAnID);
  EXPECT_EQ(named(HelperVerb::forgetReceipt, "-com.example.editor"), HelperRefusal::notAnID);
  EXPECT_EQ(named(HelperVerb::stopService, "-com.example.editor"), HelperRefusal::notAnID);
}

TEST_F(HelperPolicyTest, PathShapes) {
  EXPECT_EQ(size("Library/Caches/x"), HelperRefusal::notAbsolute);
  // A request without a path gets the same answer as one with a relative path.
  EXPECT_EQ(policy.check({.verb = HelperVerb::size, .bundleID = kID}, fs),
            HelperRefusal::notAbsolute);
  EXPECT_EQ(size("/Library/Caches/../x"), HelperRefusal::dotParts);
  EXPECT_EQ(size("/Library/Caches/./com.example.editor"), HelperRefusal::dotParts);
  // Repeated slashes are tolerated, unlike dot parts, and the path still leads to the file made in
  // SetUp.
  EXPECT_EQ(size("//Library///Caches/com.example.editor"), std::nullopt);
}

TEST_F(HelperPolicyTest, ALinkAnywhereOnTheWayIsRefused) {
  // Here the link is a parent folder and the item exists at its far end, so looking at the last
  // path element alone would miss it. The second link below is the item itself.
  fs.link("/Library/Caches", "/private/var/Caches");
  rootFile("/private/var/Caches/com.example.editor");
  EXPECT_EQ(size("/Library/Caches/com.example.editor"), HelperRefusal::link);
  fs.link("/Library/LaunchDaemons/com.example.editor.plist", "/tmp/x");
  EXPECT_EQ(size("/Library/LaunchDaemons/com.example.editor.plist"), HelperRefusal::link);
}

TEST_F(HelperPolicyTest, ProtectedPlaces) {
  rootFile("/System/Library/Extensions/x.kext");
  rootFile("/Users/other/Library/Caches/com.example.editor");
  // Allowed parents may not be removed themselves, and neither may things under /System or in
  // another user's home. Places that are merely not on the list give outsideAllowed, even though
  // nothing was created there, so the place is judged before existence. The missing item in
  // /Library/Caches passes the place check and therefore gives notFound. The path ending in a/b
  // lies three levels below /Library/Caches, one too many.
  const struct {
    std::string path;
    HelperRefusal refusal;
  } cases[] = {
      {"/Library/LaunchDaemons", HelperRefusal::denied},
      {"/Library/Caches", HelperRefusal::denied},
      {"/Library", HelperRefusal::denied},
      {"/System/Library/Extensions/x.kext", HelperRefusal::denied},
      {"/System", HelperRefusal::denied},
      {"/Users/other/Library/Caches/com.example.editor", HelperRefusal::denied},
      {"/Users/user/Library/Caches/com.example.editor", HelperRefusal::outsideAllowed},
      {"/Library/Caches/com.example.editor/a/b", HelperRefusal::outsideAllowed},
      {"/Library/Fonts/com.example.editor", HelperRefusal::outsideAllowed},
      {"/Library/Caches/com.example.editor.missing", HelperRefusal::notFound},
  };
  for (const auto& [path, refusal] : cases) EXPECT_EQ(size(path), refusal) << path;
}

TEST_F(HelperPolicyTest, AGrandchildOfAnAllowedParentMayGo) {
  // Two levels below /Library/Caches is the deepest place accepted here, and both names on the way
  // carry the identifier.
  rootFile("/Library/Caches/com.example.editor.d/com.example.editor.data");
  EXPECT_EQ(size("/Library/Caches/com.example.editor.d/com.example.editor.data"), std::nullopt);
}

TEST_F(HelperPolicyTest, TrashNeedsTheItemAsItWasFound) {
  const std::string path = "/Library/Caches/com.example.editor";
  EXPECT_EQ(trash(path, 0), std::nullopt);
  // Half a millisecond of difference in the modification time is let through; a full millisecond
  // counts as a change.
  EXPECT_EQ(trash(path, 0.0005), std::nullopt);
  EXPECT_EQ(trash(path, 0.001), HelperRefusal::changed);
  // With no recorded file ID, size or time there is nothing to compare, and that is treated as a
  // change instead of as agreement.
  EXPECT_EQ(policy.check({.verb = HelperVerb::trash, .bundleID = kID, .path = path}, fs),
            HelperRefusal::changed);
  // Size and time are right and the file ID is off by one. Below, the ID is put right and the size
  // is made wrong, so each refusal has a single cause.
  HelperRequest other{.verb = HelperVerb::trash,
                      .bundleID = kID,
                      .path = path,
                      .fileID = fs.node(ItemPath(path))->fileID + 1,
                      .bytes = fs.node(ItemPath(path))->bytes,
                      .modified = fs.node(ItemPath(path))->modified.unixSeconds()};
  EXPECT_EQ(policy.check(other, fs), HelperRefusal::changed);
  other.fileID = fs.node(ItemPath(path))->fileID;
  other.bytes = *other.bytes + 1;
  EXPECT_EQ(policy.check(other, fs), HelperRefusal::changed);
}

TEST_F(HelperPolicyTest, NamesMustCarryTheIdentifier) {
  EXPECT_EQ(size("/Library/Caches/com.example.editor.ShipIt"), std::nullopt);
  EXPECT_EQ(size("/Library/Caches/com.example.editorx"), HelperRefusal::noMatch);
  EXPECT_EQ(size("/Library/Caches/Editor"), HelperRefusal::noMatch);
}

TEST_F(HelperPolicyTest, JobsAreMatchedByTheirLabelWhateverTheirName) {
  // The label inside the property list decides, not the file name. A foreign label is refused
  // under a matching name, a matching label is accepted under an unrelated name and in other
  // letter case, and a file that can't be parsed is refused although its name fits.
  fs.plistFile("/Library/LaunchDaemons/com.example.editor.helper.plist",
               {{"Label", "com.example.editor.helper"}}, 10);
  fs.plistFile("/Library/LaunchDaemons/com.example.editor.other.plist",
               {{"Label", "com.other.tool"}}, 10);
  fs.plistFile("/Library/LaunchDaemons/innocent.plist", {{"Label", "com.Example.Editor.x"}}, 10);
  fs.file("/Library/LaunchDaemons/com.example.editor.broken.plist", "not a plist", 10, 0);
  EXPECT_EQ(size("/Library/LaunchDaemons/com.example.editor.helper.plist"), std::nullopt);
  EXPECT_EQ(size("/Library/LaunchDaemons/com.example.editor.other.plist"), HelperRefusal::noMatch);
  EXPECT_EQ(size("/Library/LaunchDaemons/innocent.plist"), std::nullopt);
  EXPECT_EQ(size("/Library/LaunchDaemons/com.example.editor.broken.plist"), HelperRefusal::noMatch);
}

TEST_F(HelperPolicyTest, KernelExtensionsAreMatchedByTheirOwnIdentifier) {
  // The identifier is read from Contents/Info.plist inside the bundle, so Driver.kext passes by
  // its content while the extension named after the app fails by its own.
  fs.plistFile("/Library/Extensions/Driver.kext/Contents/Info.plist",
               {{"CFBundleIdentifier", "com.example.editor.driver"}}, 10);
  fs.plistFile("/Library/Extensions/com.example.editor.kext/Contents/Info.plist",
               {{"CFBundleIdentifier", "com.other.driver"}}, 10);
  EXPECT_EQ(size("/Library/Extensions/Driver.kext"), std::nullopt);
  EXPECT_EQ(size("/Library/Extensions/com.example.editor.kext"), HelperRefusal::noMatch);
}

TEST_F(HelperPolicyTest, RootParentsMustBeRootsAndClosed) {
  const HelperPolicy strict(policy.roots(), true);
  const std::string item = "/Library/Caches/com.example.editor/com.example.editor.data";
  fs.folder("/Library/Caches/com.example.editor.d", 10, 0);
  rootFile(item);
  const std::string folder = "/Library/Caches/com.example.editor";
  // Gives the item's direct parent a known owner and mode, so the mode changes that follow are
  // what alters the answer.
  fs.folder(folder, 10, 0);
  fs.setMode(folder, 0755);
  EXPECT_EQ(size(item, strict), std::nullopt);
  fs.setMode(folder, 0777);
  EXPECT_EQ(size(item, strict), HelperRefusal::outsideAllowed);
  // The same open folder is accepted by the fixture's policy, which doesn't check parents.
  EXPECT_EQ(size(item), std::nullopt);
  // With the sticky bit, users can't rename or delete entries owned by others, so a folder that
  // everyone can write to is accepted again.
  fs.setMode(folder, 01777);
  EXPECT_EQ(size(item, strict), std::nullopt);
  // Write access for the group is enough for a refusal, and the check reaches past the direct
  // parent up to the allowed one.
  fs.setMode("/Library/Caches", 0775);
  EXPECT_EQ(size(item, strict), HelperRefusal::outsideAllowed);
  fs.setMode("/Library/Caches", 0755);
  // Caches is closed again first, leaving /Library as the one open folder. It lies above the
  // allowed parent and isn't checked.
  fs.setMode("/Library", 0777);
  EXPECT_EQ(size(item, strict), std::nullopt);
  // Owner 501 is an ordinary user, who could swap the item inside whoever owns the file itself.
  fs.folder("/Library/Caches/user.owned", 10, 501);
  rootFile("/Library/Caches/user.owned/com.example.editor");
  EXPECT_EQ(size("/Library/Caches/user.owned/com.example.editor", strict),
            HelperRefusal::outsideAllowed);
}

TEST_F(HelperPolicyTest, AllowedParentsAreTheLocalLibrarysThenTheToolFolders) {
  std::vector<std::string> texts;
  for (const ItemPath& parent : policy.allowedParents()) texts.push_back(parent.string());
  // Order counts in this comparison. The last two folders are built from the home folder given to
  // the roots, the others are fixed.
  EXPECT_EQ(texts,
            (std::vector<std::string>{
                "/Library/LaunchDaemons", "/Library/LaunchAgents", "/Library/PrivilegedHelperTools",
                "/Library/Extensions", "/Library/Application Support", "/Library/Caches",
                "/Library/Preferences", "/Library/Logs", "/usr/local/bin", "/opt/homebrew/bin",
                "/Users/user/.local/bin", "/Users/user/bin"}));
}

}  // namespace
}  // namespace rimvale
