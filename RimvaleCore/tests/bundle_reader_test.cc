// Reading app bundles from the in-memory tree into identities.

#include "RimvaleCore/bundles/bundle_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/tests/link_following_file_system.h"

namespace rimvale {
namespace {

using base::PlistDictionary;
using test_doubles::LinkFollowingFileSystem;
using Texts = std::vector<std::string>;

// The fixed clock of the in-memory tree. Ages given to fs->folder are days before it, so expected
// dates can be worked out exactly.
const base::Date kNow(700000000);

// Signature facts by bundle path; unsigned for every other path.
class FakeSignatures final : public SignatureReading {
 public:
  SignatureFacts signature(const ItemPath& path) const override {
    const auto found = facts.find(path);
    return found == facts.end() ? SignatureFacts::unsigned_ : found->second;
  }
  // Notes the nodes it was handed.
  SignatureFacts signatureOfSeen(const Node& node) const override {
    // Recording happens before the lookup by path, so reading by node gives the same facts as
    // reading by path, and a test can still see which node arrived. The list is mutable because
    // the interface method is const.
    seen.push_back(node);
    return signature(node.path);
  }
  std::map<ItemPath, SignatureFacts> facts;
  mutable std::vector<Node> seen;
};

const SignatureFacts kAppleSigned{.state = SignatureFacts::State::signed_, .isApple = true};

class BundleReaderTest : public ::testing::Test {
 protected:
  // A bundle at `path` whose Contents/Info.plist names `id` and the extra keys.
  std::string bundle(const std::string& path, const std::string& id, PlistDictionary info = {}) {
    // Replaces an identifier already in `info`, so the `id` argument wins. An empty `id` still
    // writes the key, with empty text as its value.
    info.insert_or_assign("CFBundleIdentifier", id);
    // Puts down the plist alone. Tests that check owner or date call fs->folder for the bundle
    // first, since those facts come from the folder's node.
    fs->plistFile(path + "/Contents/Info.plist", info);
    return path;
  }

  std::optional<AppIdentity> read(const std::string& path) const {
    return reader.read(ItemPath(path));
  }

  // The order of these members matters: the initializer of `reader` copies `fs` and `signatures`,
  // so both must be declared before it. As the pointers are shared, files and facts added later in
  // a test are seen by the reader.
  std::shared_ptr<MemoryFileSystem> fs = std::make_shared<MemoryFileSystem>(kNow);
  std::shared_ptr<FakeSignatures> signatures = std::make_shared<FakeSignatures>();
  BundleReader reader{.fs = fs, .signatures = signatures, .roots = Roots::fixture(ItemPath())};
};

// A thin arm64 Mach-O header.
const std::string kArm64("\xCF\xFA\xED\xFE\x0C\x00\x00\x01", 8);

TEST_F(BundleReaderTest, ReadsEveryField) {
  const std::string app = "/Applications/Maker.app";
  // Three days old and owned by user 0, which become `modified` at kNow minus 3 * 86400 seconds
  // and `ownedByRoot` true below.
  fs->folder(app, 3, 0);
  bundle(app, "com.maker.app",
         {{"CFBundleName", "Maker"},
          {"CFBundleDisplayName", "Maker Pro"},
          {"CFBundleExecutable", "Maker"},
          {"CFBundleShortVersionString", "2.1"},
          {"CFBundleVersion", "210"},
          {"LSMinimumSystemVersion", "13.0"},
          {"NSHumanReadableCopyright", "(c) Maker"},
          {"SUFeedURL", "https://maker.example/appcast.xml"},
          {"SUPublicEDKey", "c2lnbmluZw=="},
          {"CFBundlePackageType", "APPL"}});
  fs->file(app + "/Contents/MacOS/Maker", kArm64);
  const SignatureFacts facts{.state = SignatureFacts::State::signed_, .teamID = "T1"};
  signatures->facts[ItemPath(app)] = facts;

  // Comparing the whole struct also checks the fields not named here, such as webApp, which must
  // keep their defaults. The architecture comes from the header bytes of the executable, not from
  // the plist.
  EXPECT_EQ(read(app), (AppIdentity{.path = ItemPath(app),
                                    .bundleID = "com.maker.app",
                                    .name = "Maker",
                                    .displayName = "Maker Pro",
                                    .executable = "Maker",
                                    .version = "2.1",
                                    .build = "210",
                                    .signature = facts,
                                    .nestedIDs = {},
                                    .helperTools = {},
                                    .systemExtensions = {},
                                    .source = AppSource::other,
                                    .architectures = {"arm64"},
                                    .ownedByRoot = true,
                                    .modified = kNow.addingSeconds(-3 * 86400),
                                    .feedURL = "https://maker.example/appcast.xml",
                                    .minimumSystem = "13.0",
                                    .copyright = "(c) Maker",
                                    .edKey = "c2lnbmluZw=="}));
}

// Six ways to have no usable identifier: no plist, a plist without the key, an empty identifier, a
// number instead of text, a plist cut off midway, and no folder at all. Each must give nullopt
// rather than a half-filled identity.
TEST_F(BundleReaderTest, WhatIsNoBundle) {
  fs->folder("/Applications/Empty.app");
  fs->plistFile("/Applications/Blank.app/Contents/Info.plist", {});
  bundle("/Applications/NoID.app", "");
  fs->plistFile("/Applications/Number.app/Contents/Info.plist", {{"CFBundleIdentifier", 7}});
  fs->file("/Applications/Broken.app/Contents/Info.plist", "<plist><dict><key>");
  for (const char* name : {"Empty", "Blank", "NoID", "Number", "Broken", "Missing"})
    EXPECT_EQ(read(std::string("/Applications/") + name + ".app"), std::nullopt) << name;
}

TEST_F(BundleReaderTest, FlatBundlesAndNames) {
  // A flat bundle keeps Info.plist and the executable directly in its folder, without Contents.
  // With no CFBundleName the name comes from the folder, and both ".app" endings go, leaving
  // "Web".
  fs->plistFile("/Applications/Web.app.app/Info.plist",
                {{"CFBundleIdentifier", "com.maker.web"}, {"CFBundleExecutable", "Web"}});
  fs->file("/Applications/Web.app.app/Web", kArm64);
  const auto flat = read("/Applications/Web.app.app");
  ASSERT_TRUE(flat.has_value());
  EXPECT_EQ(flat->name, "Web");
  EXPECT_EQ(flat->architectures, Texts{"arm64"});

  // A CFBundleName that is not text counts as missing, so the folder name is used. Every ".app" in
  // it is removed, also in the middle: "My.apply.app" loses two and becomes "Myly". An empty
  // CFBundleName is still text and is kept as "".
  bundle("/Applications/My.apply.app", "com.maker.my", {{"CFBundleName", 5}});
  bundle("/Applications/Blank.app", "com.maker.blank", {{"CFBundleName", ""}});
  EXPECT_EQ(read("/Applications/My.apply.app")->name, "Myly");
  EXPECT_EQ(read("/Applications/Blank.app")->name, "");

  // Without a node the folder counts as not root's and dated the distant past; the executable
  // is looked for in Contents/MacOS, and a name holding "/" names no file.
  const std::string odd = bundle("/Applications/Odd.app", "com.maker.odd",
                                 {{"CFBundleExecutable", "../../Odd.app/Contents/MacOS/Real"}});
  fs->file(odd + "/Contents/MacOS/Real", kArm64);
  const auto oddApp = read(odd);
  // The plist's text is reported unchanged even though it is not used to find a file, so the
  // architectures stay empty.
  EXPECT_EQ(oddApp->executable, "../../Odd.app/Contents/MacOS/Real");
  EXPECT_EQ(oddApp->architectures, Texts{});
}

TEST_F(BundleReaderTest, ABundleReadFromItsNodeTakesThatNodeAsTheFolders) {
  fs->folder("/Applications/Maker.app", 1, 501);
  const std::string path = bundle("/Applications/Maker.app", "com.maker.app");
  const auto byPath = read(path);
  ASSERT_TRUE(byPath.has_value());
  EXPECT_FALSE(byPath->ownedByRoot);
  // The node the caller holds stands for the folder's own: its owner and date are taken, and
  // the signature reader is handed it.
  Node listed = *fs->node(ItemPath(path));
  listed.owner = 0;
  listed.modified = kNow.addingSeconds(-5);
  // Drops whatever the read by path recorded, so that the comparison below proves exactly one node
  // was handed over by the read from `listed`.
  signatures->seen.clear();
  const auto byNode = reader.read(listed);
  ASSERT_TRUE(byNode.has_value());
  EXPECT_TRUE(byNode->ownedByRoot);
  EXPECT_EQ(byNode->modified, listed.modified);
  EXPECT_EQ(signatures->seen, std::vector<Node>{listed});
  // Starting from the result by path and changing just two fields shows that every other field is
  // the same whichever way the bundle is read.
  AppIdentity expected = *byPath;
  expected.ownedByRoot = true;
  expected.modified = listed.modified;
  EXPECT_EQ(*byNode, expected);
}

TEST_F(BundleReaderTest, WrappedIPhoneApps) {
  // The outer folder supplies path, owner and date; the app inside "Wrapper" supplies identifier,
  // signature and nested code. Finding an app there is what makes the source iPhone.
  const std::string outer = "/Applications/Game.app";
  fs->folder(outer, 2, 0);
  const std::string inner =
      bundle(outer + "/Wrapper/Game.app", "com.maker.game", {{"CFBundleName", "Game"}});
  const std::string innerContents = inner + "/Contents/Library/LoginItems/Helper.app";
  bundle(innerContents, "com.maker.game.helper");
  // A plain file whose name sorts ahead of "Game.app" must be passed over in the search for the
  // inner app.
  fs->file(outer + "/Wrapper/Aaa.txt", "");
  const SignatureFacts facts{.state = SignatureFacts::State::signed_, .teamID = "T2"};
  // The facts are stored under the inner path alone. A signature looked up for the outer folder
  // would come back unsigned and fail the check below.
  signatures->facts[ItemPath(inner)] = facts;

  const auto game = read(outer);
  ASSERT_TRUE(game.has_value());
  EXPECT_EQ(game->path, ItemPath(outer));
  EXPECT_EQ(game->bundleID, "com.maker.game");
  EXPECT_EQ(game->source, AppSource::iPhone);
  EXPECT_EQ(game->signature, facts);
  EXPECT_EQ(game->nestedIDs, Texts{"com.maker.game.helper"});
  EXPECT_TRUE(game->ownedByRoot);
  EXPECT_EQ(game->modified, kNow.addingSeconds(-2 * 86400));

  // A link to an app in "Wrapper" is not taken: the folder is read as it is.
  fs->link("/Applications/Linked.app/Wrapper/Game.app", inner);
  fs->plistFile("/Applications/Linked.app/Info.plist", {{"CFBundleIdentifier", "com.maker.own"}});
  EXPECT_EQ(read("/Applications/Linked.app")->source, AppSource::other);
  // An inner app that cannot be read leaves the folder to be read as it is.
  fs->folder("/Applications/Unreadable.app/Wrapper/A.app");
  // A.app has no plist, so reading it fails. The outer folder's own Info.plist then decides,
  // instead of the whole read giving nullopt.
  fs->plistFile("/Applications/Unreadable.app/Info.plist", {{"CFBundleIdentifier", "com.m.u"}});
  EXPECT_EQ(read("/Applications/Unreadable.app")->bundleID, "com.m.u");
}

TEST_F(BundleReaderTest, LinkedFoldersInsideABundleAreNotFollowed) {
  // This reader sees the same tree as `fs`, but paths that pass through a link resolve as they
  // would on a disk. The reader itself therefore has to notice links; the plain in-memory tree
  // would not show a mistake here.
  const BundleReader disk{.fs = std::make_shared<LinkFollowingFileSystem>(fs),
                          .signatures = signatures,
                          .roots = reader.roots};
  bundle("/System/Applications/Mail.app", "com.apple.mail");
  bundle("/Applications/Other.app", "com.maker.other");

  // A "Wrapper" that is a link would lend the folder another app's identity and signature.
  fs->plistFile("/Applications/Fake.app/Info.plist", {{"CFBundleIdentifier", "com.maker.fake"}});
  // From Fake.app the target resolves to /System/Applications. If the link were followed, Mail.app
  // would be taken as the inner app and the identifier would be com.apple.mail, with Apple's
  // signature from the next line.
  fs->link("/Applications/Fake.app/Wrapper", "../../System/Applications");
  signatures->facts[ItemPath("/Applications/Fake.app/Wrapper/Mail.app")] = kAppleSigned;
  const auto fake = disk.read(ItemPath("/Applications/Fake.app"));
  ASSERT_TRUE(fake.has_value());
  EXPECT_EQ(fake->bundleID, "com.maker.fake");
  EXPECT_EQ(fake->source, AppSource::other);

  // Places of nested code that lead out of the bundle, here back to the folder holding it, are
  // not walked: the walk would go through the whole folder again at every level.
  const std::string loop = bundle("/Applications/Loop.app", "com.maker.loop");
  for (const char* place : {"PlugIns", "XPCServices"})
    fs->link(loop + "/Contents/" + place, "../..");
  // Through this link Loop.app would seem to have Contents/Library/LoginItems/In.app. Its
  // identifier com.maker.in shares the maker's prefix, so following the link would put it into the
  // list and fail the check.
  fs->link(loop + "/Contents/Library", "../../Other.app/Contents");
  fs->plistFile("/Applications/Other.app/Contents/LoginItems/In.app/Contents/Info.plist",
                {{"CFBundleIdentifier", "com.maker.in"}});
  EXPECT_EQ(disk.read(ItemPath(loop))->nestedIDs, Texts{});
  // The same places as real folders are walked.
  EXPECT_EQ(disk.read(ItemPath("/Applications/Other.app"))->nestedIDs, Texts{});
  // In.app did not count for Other.app either, because its LoginItems lies directly in Contents
  // and not in Library. PlugIns is one of the places searched, so Real.appex is found.
  bundle("/Applications/Other.app/Contents/PlugIns/Real.appex", "com.maker.real");
  EXPECT_EQ(disk.read(ItemPath("/Applications/Other.app"))->nestedIDs, Texts{"com.maker.real"});
}

TEST_F(BundleReaderTest, NestedIdentifiers) {
  // The first two parts of the app's identifier, "com.maker", form the prefix that nested
  // identifiers must share. So com.apple.foo and com.other.thing drop out, and so does "com.maker"
  // itself, which has nothing after the prefix.
  const std::string app = bundle("/Applications/Maker.app", "com.maker.app");
  const std::string contents = app + "/Contents";
  bundle(contents + "/Library/LoginItems/Helper.app", "com.maker.app.helper");
  bundle(contents + "/XPCServices/Other.xpc", "com.maker.other");
  bundle(contents + "/PlugIns/Apple.appex", "com.apple.foo");
  bundle(contents + "/PlugIns/Upper.APPEX", "COM.MAKER.APP");
  bundle(contents + "/PlugIns/Stranger.plugin", "com.other.thing");
  bundle(contents + "/PlugIns/Short.bundle", "com.maker");
  // The identifier is also found when Info.plist lies in Resources instead of Contents.
  fs->plistFile(contents + "/Library/Spotlight/Importer.mdimporter/Resources/Info.plist",
                {{"CFBundleIdentifier", "com.maker.importer"}});
  // An app directly in Frameworks is found, but the walk does not go into Kit.framework, so
  // Hidden.app and InKit.app stay out.
  bundle(contents + "/Frameworks/Kit.framework/Versions/A/Apps/Hidden.app", "com.maker.hidden");
  bundle(contents + "/Frameworks/Kit.framework/Contents/Helpers/InKit.app", "com.maker.inkit");
  bundle(contents + "/Frameworks/Direct.app", "com.maker.direct");
  fs->link(contents + "/PlugIns/Linked.appex", "/Applications/Elsewhere.appex");
  bundle("/Applications/Elsewhere.appex", "com.maker.linked");
  bundle(contents + "/Helpers/Plain.txt", "com.maker.plain");

  // Four levels below the app are found, a fifth is not; the walk goes on below a folder of
  // the right kind that has no identifier.
  std::string deep = contents + "/PlugIns/One.plugin";
  bundle(deep, "com.maker.level1");
  deep += "/Contents/PlugIns/Two.plugin";
  // Level two is a folder without a plist. It adds no identifier but still uses up a level: level3
  // and level4 are listed, and level5 is one too deep.
  fs->folder(deep);
  for (const char* level : {"level3", "level4", "level5"}) {
    deep += "/Contents/PlugIns/" + std::string(level) + ".plugin";
    bundle(deep, std::string("com.maker.") + level);
  }

  // Launchd jobs and helper tools.
  fs->plistFile(contents + "/Library/LaunchAgents/com.maker.app.agent.plist",
                {{"Label", "com.maker.app.agent"}});
  // The Label counts, not the file name: daemon.plist gives com.maker.daemon. A name not ending in
  // ".plist" and a Label that is not text are skipped.
  fs->plistFile(contents + "/Library/LaunchDaemons/daemon.plist", {{"Label", "com.maker.daemon"}});
  fs->plistFile(contents + "/Library/LaunchDaemons/job.plist.bak", {{"Label", "com.maker.bak"}});
  fs->plistFile(contents + "/Library/LaunchDaemons/number.plist", {{"Label", 5}});
  fs->file(contents + "/Library/LaunchServices/com.maker.app.tool", "");
  // Tools are known by file name. "helper" lacks the maker's prefix, so it appears in helperTools
  // but not in nestedIDs.
  fs->file(contents + "/Library/LaunchServices/helper", "");
  fs->file(contents + "/Library/LaunchServices/com.maker.helper", "");

  // System extensions, one of them in two places.
  bundle(contents + "/Library/SystemExtensions/com.maker.app.net.systemextension",
         "com.maker.app.net");
  bundle(contents +
             "/Library/LoginItems/Helper.app/Contents/Library/SystemExtensions/"
             "Net.systemextension",
         "com.maker.app.net");
  bundle(contents + "/Library/SystemExtensions/Upper.SYSTEMEXTENSION", "com.maker.upper");

  const auto identity = read(app);
  ASSERT_TRUE(identity.has_value());
  // The list is sorted and free of duplicates: com.maker.app.net appears once although two bundles
  // carry it.
  EXPECT_EQ(identity->nestedIDs,
            (Texts{"com.maker.app.agent", "com.maker.app.helper", "com.maker.app.net",
                   "com.maker.app.tool", "com.maker.daemon", "com.maker.direct", "com.maker.helper",
                   "com.maker.importer", "com.maker.level1", "com.maker.level3", "com.maker.level4",
                   "com.maker.other", "com.maker.upper"}));
  EXPECT_EQ(identity->helperTools, (Texts{"com.maker.app.tool", "com.maker.helper", "helper"}));
  // Unlike nestedIDs, this list keeps one entry for each place. The bundle ending in
  // ".SYSTEMEXTENSION" is missing here, though its identifier is in nestedIDs, so the ending must
  // match in lower case.
  EXPECT_EQ(identity->systemExtensions, (Texts{"com.maker.app.net", "com.maker.app.net"}));
}

TEST_F(BundleReaderTest, MakerPrefixOfShortIdentifiers) {
  // An identifier of one part is its own prefix. "solo.a.b" begins with it; "x.solo.b" merely
  // contains it and is left out.
  const std::string app = bundle("/Applications/Solo.app", "solo");
  bundle(app + "/Contents/PlugIns/A.appex", "solo.a.b");
  bundle(app + "/Contents/PlugIns/B.appex", "x.solo.b");
  // Empty parts between dots are ignored, so "..com..maker.app." still gives the prefix
  // "com.maker".
  const std::string dotted = bundle("/Applications/Dotted.app", "..com..maker.app.");
  bundle(dotted + "/Contents/PlugIns/A.appex", "com.maker.other");
  EXPECT_EQ(read(app)->nestedIDs, Texts{"solo.a.b"});
  EXPECT_EQ(read(dotted)->nestedIDs, Texts{"com.maker.other"});
}

TEST_F(BundleReaderTest, Sources) {
  // Returns the path it was given, so it can wrap a call to bundle() inside the table below.
  const auto withReceipt = [&](const std::string& path) {
    fs->file(path + "/Contents/_MASReceipt/receipt", "receipt");
    return path;
  };
  const std::string store = withReceipt(bundle("/Applications/Store.app", "com.maker.store"));
  signatures->facts[ItemPath(store)] = kAppleSigned;
  const std::string appleSigned = bundle("/Applications/Signed.app", "com.apple.Signed");
  signatures->facts[ItemPath(appleSigned)] = kAppleSigned;
  // Building the table also writes the bundles, so all of them exist before the loop reads the
  // first. The first two rows show that a receipt outranks Apple's signature and a place below
  // /System. Setapp counts only as a whole folder name in that exact case.
  const struct {
    std::string path;
    AppSource source;
  } cases[] = {
      {store, AppSource::appStore},
      {withReceipt(bundle("/System/Applications/Mail.app", "com.apple.mail")), AppSource::appStore},
      {appleSigned, AppSource::apple},
      {bundle("/System/Applications/Utilities/Tool.app", "com.maker.tool"), AppSource::apple},
      {bundle("/System/Library/CoreServices/Finder.app", "com.maker.finder"), AppSource::apple},
      {bundle("/Applications/Setapp/Tidy.app", "com.maker.tidy"), AppSource::otherStore},
      {bundle("/Applications/setapp/Tidy.app", "com.maker.tidy2"), AppSource::other},
      {bundle("/Applications/Setapps/Tidy.app", "com.maker.tidy3"), AppSource::other},
      {bundle("/Applications/Plain.app", "com.maker.plain"), AppSource::other},
  };
  for (const auto& [path, source] : cases) EXPECT_EQ(read(path)->source, source) << path;
}

TEST_F(BundleReaderTest, WebApps) {
  const std::string app = bundle("/Users/fixture/Applications/Chrome Apps.localized/Tide.app",
                                 "com.google.Chrome.app.abcdef",
                                 {{"CrBundleIdentifier", "com.google.Chrome"},
                                  {"CrAppModeShortcutID", "abcdef"},
                                  {"CrAppModeShortcutURL", "https://www.tides.example/"}});
  EXPECT_EQ(read(app)->webApp, (WebApp{.browser = "Chrome", .site = "tides.example"}));
}

}  // namespace
}  // namespace rimvale
