// Laying out the demo Mac into a temporary folder, and reading it back as a Mac.

#include "demo/demo_mac.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "RimvaleCore/bundles/sidecar_signatures.h"
#include "RimvaleCore/files/roots.h"
#include "TarvikCore/scan/rule_feed.h"
#include "base/plist.h"
#include "demo/layout_siblings.h"
#include "platform/demo_mark.h"
#include "platform/mac_choice.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"
#include "rimvale-adapters/disk/mac_disk.h"

namespace tarvik::demo {
namespace {

namespace fs = std::filesystem;
using platform::testing::TemporaryFolder;
using rimvale::ItemPath;

// Every entry below `folder`: its kind and mode, and a file's contents.
std::map<std::string, std::string> treeOf(const std::string& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat found {};
    ::lstat(entry.path().c_str(), &found);
    std::ostringstream description;
    description << std::oct << found.st_mode;
    if (entry.is_regular_file()) description << " " << std::ifstream(entry.path()).rdbuf();
    tree[fs::relative(entry.path(), folder).string()] = description.str();
  }
  return tree;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The tree without the demo feed and the Mac's mark, whose key and id are new at every fresh
// layout.
std::map<std::string, std::string> withoutRenewedParts(std::map<std::string, std::string> tree) {
  std::erase_if(tree, [](const auto& entry) {
    return entry.first.starts_with("Library/Application Support/Tarvik Demo Feed/") ||
           entry.first == platform::kDemoMarkFile;
  });
  return tree;
}

class DemoMacTest : public ::testing::Test {
 protected:
  TemporaryFolder host;
  std::string mac = host.at("data/tarvik/demo-mac");
};

TEST_F(DemoMacTest, LayingOutTwiceGivesTheSameTree) {
  ASSERT_EQ(layOutDemoMac(mac, Layout::update), std::nullopt);
  const auto first = treeOf(mac);
  EXPECT_GT(first.size(), 30u);
  ASSERT_EQ(layOutDemoMac(mac + "/", Layout::update), std::nullopt);
  EXPECT_EQ(treeOf(mac), first);
}

TEST_F(DemoMacTest, AnUpdateRepairsAndFreshReplacesTheWhole) {
  ASSERT_EQ(layOutDemoMac(mac, Layout::update), std::nullopt);
  const auto laidOut = treeOf(mac);
  const std::string plist = mac + "/Applications/Harbor Notes.app/Contents/Info.plist";
  std::ofstream(plist) << "spoiled";
  std::ofstream(mac + "/Users/fixture/Desktop/stray.txt") << "mine";

  ASSERT_EQ(layOutDemoMac(mac, Layout::update), std::nullopt);
  auto updated = treeOf(mac);
  EXPECT_EQ(updated.erase("Users/fixture/Desktop/stray.txt"), 1u);
  EXPECT_EQ(updated, laidOut);

  ASSERT_EQ(layOutDemoMac(mac, Layout::fresh), std::nullopt);
  EXPECT_EQ(withoutRenewedParts(treeOf(mac)),
            withoutRenewedParts(laidOut));  // a new feed key and mark
  EXPECT_EQ(namesIn(host.at("data/tarvik")), std::vector<std::string>{"demo-mac"});
}

// Days between an entry's modification and now.
double ageInDays(const std::string& path) {
  struct stat found {};
  EXPECT_EQ(::lstat(path.c_str(), &found), 0) << path;
  return (static_cast<double>(::time(nullptr)) - static_cast<double>(found.st_mtim.tv_sec)) / 86400;
}

TEST_F(DemoMacTest, AgedEntriesAreDatedBackByEveryLayout) {
  const std::string library = mac + "/Users/fixture/Library/";
  const std::string caches = library + "Caches/com.driftwood.Editor";
  for (const Layout layout : {Layout::fresh, Layout::update}) {
    ASSERT_EQ(layOutDemoMac(mac, layout), std::nullopt);
    EXPECT_NEAR(ageInDays(library + "Preferences/com.driftwood.Editor.plist"), 40, 0.01);
    EXPECT_NEAR(ageInDays(caches), 40, 0.01);
    EXPECT_NEAR(ageInDays(caches + "/Cache.db"), 40, 0.01);
    EXPECT_NEAR(ageInDays(library + "Preferences/com.mistral.Sketch.plist"), 3, 0.01);
    EXPECT_NEAR(ageInDays(mac + "/Users/fixture/Downloads/Driftwood-2.1.dmg"), 20, 0.01);
    EXPECT_LT(ageInDays(library + "Preferences"), 0.01);
  }
}

TEST_F(DemoMacTest, TheFeedKeyIsMadeOnceAndSignsTheFeedsPack) {
  ASSERT_EQ(layOutDemoMac(mac, Layout::update), std::nullopt);
  const std::string feed = mac + "/Library/Application Support/Tarvik Demo Feed";
  const auto readFile = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  const std::string plist = readFile(feed + "/feed.plist");
  const auto configuration = base::parsePlist(base::bytesOf(plist));
  ASSERT_TRUE(configuration && configuration->dictionary());
  const auto key = RuleFeed::configured(*configuration->dictionary()).value().key;
  const auto accepted = RulePack::accept(base::bytesOf(readFile(feed + "/pack/manifest.json")),
                                         base::bytesOf(readFile(feed + "/pack/rules.yar")), key, 0,
                                         "0.1.0", [](const std::string&) { return std::nullopt; });
  EXPECT_TRUE(std::holds_alternative<RulePack>(accepted));

  ASSERT_EQ(layOutDemoMac(mac, Layout::update), std::nullopt);
  EXPECT_EQ(readFile(feed + "/feed.plist"), plist);
  ASSERT_EQ(layOutDemoMac(mac, Layout::fresh), std::nullopt);
  EXPECT_NE(readFile(feed + "/feed.plist"), plist);
}

TEST_F(DemoMacTest, RefusesFoldersThatHoldSomethingElse) {
  host.file("notes/todo.txt", "keep me");
  for (const Layout layout : {Layout::update, Layout::fresh}) {
    const auto failure = layOutDemoMac(host.at("notes"), layout);
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find(host.at("notes")), std::string::npos);
  }
  EXPECT_EQ(namesIn(host.at("notes")), std::vector<std::string>{"todo.txt"});

  // A link planted inside a demo Mac is refused, never written through.
  ASSERT_EQ(layOutDemoMac(mac, Layout::update), std::nullopt);
  fs::remove_all(mac + "/Library");
  fs::create_symlink(host.at("notes"), mac + "/Library");
  EXPECT_TRUE(layOutDemoMac(mac, Layout::update).has_value());
  EXPECT_EQ(namesIn(host.at("notes")), std::vector<std::string>{"todo.txt"});
}

// The layout is known by its mark: a copy made whole is the demo Mac too, a copy without the
// mark a mounted Mac, though it holds the same files. Unmarked, it may be anyone's Mac with a
// user called "fixture": no layout writes into it, and none replaces it.
TEST_F(DemoMacTest, TheLayoutIsKnownByItsMark) {
  ASSERT_EQ(layOutDemoMac(mac, Layout::fresh), std::nullopt);
  const std::string copy = host.at("copy");
  fs::copy(mac, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const auto kindOf = [](const std::string& folder) {
    const auto choice = platform::checkedMac(
        platform::MacRequest{.folder = folder, .source = platform::MacRequest::Source::argument});
    EXPECT_TRUE(std::holds_alternative<platform::MacChoice>(choice)) << folder;
    return std::holds_alternative<platform::MacChoice>(choice)
               ? std::get<platform::MacChoice>(choice).kind
               : platform::MacChoice::Kind::mounted;
  };
  EXPECT_EQ(kindOf(mac), platform::MacChoice::Kind::demo);
  EXPECT_EQ(kindOf(copy), platform::MacChoice::Kind::demo);
  ASSERT_TRUE(fs::remove(copy + "/" + std::string(platform::kDemoMarkFile)));
  EXPECT_EQ(kindOf(copy), platform::MacChoice::Kind::mounted);
  host.file("copy/Users/fixture/keep.txt", "keep me");
  for (const Layout layout : {Layout::update, Layout::fresh}) {
    const auto failure = layOutDemoMac(copy, layout);
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("not a demo Mac"), std::string::npos) << *failure;
  }
  EXPECT_EQ(kindOf(copy), platform::MacChoice::Kind::mounted);
  EXPECT_TRUE(fs::exists(copy + "/Users/fixture/keep.txt"));
}

// A layout killed midway leaves its siblings: a fresh one, marked before anything else was
// written, and perhaps the Mac it was replacing. The next layout of the folder removes those,
// and nothing else beside it: no sibling another layout is writing now, none unmarked or
// marked by another installation, no link, no file and no other folder's.
TEST_F(DemoMacTest, TheNextLayoutRemovesTheSiblingsAKilledLayoutLeft) {
  const std::string key = *platform::demoKeyFile(platform::processEnvironment());
  const std::string beside = host.at("data/tarvik");
  host.folder("data/tarvik");
  const auto killedMidway = [&](const std::string& tag) {
    const auto left = lockedSibling(mac, tag);  // its lock goes as a killed process's does
    EXPECT_TRUE(left.has_value());
    EXPECT_EQ(markDemoMac(left->path.string()), std::nullopt);
    host.file("data/tarvik/" + left->path.filename().string() + "/Users/fixture/half", "");
    return left->path.filename().string();
  };
  const auto marked = [&](const std::string& name, const std::string& markKey) {
    host.folder("data/tarvik/" + name);
    EXPECT_EQ(platform::markDemoMac(host.at("data/tarvik/" + name), markKey), std::nullopt);
    return name;
  };
  const auto killedBeforeItsMark = [&] {
    const auto left = lockedSibling(mac, "fresh");
    EXPECT_TRUE(left.has_value());
    return left->path.filename().string();
  };
  const std::vector<std::string> removed{killedMidway("fresh"), killedMidway("old"),
                                         killedBeforeItsMark(),
                                         marked("demo-mac.fresh-a1B2c3", key)};
  std::vector<std::string> kept{marked("demo-mac.fresh-other1", host.at("other.key")),
                                marked("demo-mac.fresh-toolong", key), marked("demo-mac.copy", key),
                                marked("notes.fresh-abcdef", key),
                                marked("demo-mac.fresh-inwork", key)};
  host.file("data/tarvik/demo-mac.fresh-nomark/Users/fixture/keep.txt", "keep me");
  kept.push_back("demo-mac.fresh-nomark");
  host.file("data/tarvik/demo-mac.old-afile1", "keep me");
  kept.push_back("demo-mac.old-afile1");
  host.link("data/tarvik/demo-mac.fresh-linked", host.at("data/tarvik/demo-mac.copy"));
  kept.push_back("demo-mac.fresh-linked");
  const auto inWork = lockFolder(host.at("data/tarvik/demo-mac.fresh-inwork"));
  ASSERT_TRUE(inWork.has_value());

  ASSERT_EQ(layOutDemoMac(mac, Layout::update), std::nullopt);
  kept.push_back("demo-mac");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(namesIn(beside), kept)
      << "removed were to be " << removed[0] << ", " << removed[1] << ", " << removed[2];
  EXPECT_TRUE(
      fs::exists(host.at("data/tarvik/demo-mac.copy/") + std::string(platform::kDemoMarkFile)));

  // A fresh layout over the folder leaves no sibling of its own.
  ASSERT_EQ(layOutDemoMac(mac, Layout::fresh), std::nullopt);
  EXPECT_EQ(namesIn(beside), kept);
}

// The demo Mac is opened as any Mac folder is: its roots are those of its user on a Mac.
TEST_F(DemoMacTest, TheMacsRootsFindWhatWasLaidOut) {
  ASSERT_EQ(layOutDemoMac(mac, Layout::update), std::nullopt);
  const auto choice = platform::checkedMac(
      platform::MacRequest{.folder = mac, .source = platform::MacRequest::Source::demoDefault});
  ASSERT_TRUE(std::holds_alternative<platform::MacChoice>(choice));
  EXPECT_EQ(std::get<platform::MacChoice>(choice).kind, platform::MacChoice::Kind::demo);

  const auto opened = rimvale::openMacDisk(std::get<platform::MacChoice>(choice));
  ASSERT_TRUE(opened.has_value());
  const rimvale::Roots& roots = opened->roots;
  EXPECT_EQ(roots, demoMacRoots());
  const std::shared_ptr<rimvale::FileSystem> disk = opened->fileSystem;

  std::vector<ItemPath> folders{roots.home.appending("Downloads"),
                                roots.home.appending("Desktop"),
                                roots.localLibrary.appending("LaunchAgents"),
                                roots.localLibrary.appending("LaunchDaemons"),
                                roots.library().appending("LaunchAgents"),
                                roots.receipts};
  for (const auto* list : {&roots.applications, &roots.systemApplications, &roots.temporary})
    folders.insert(folders.end(), list->begin(), list->end());
  for (const ItemPath& folder : folders) EXPECT_TRUE(disk->isFolder(folder)) << folder.string();

  std::vector<std::string> apps;
  for (const ItemPath& folder : roots.allApplicationFolders())
    for (const rimvale::Node& app : disk->children(folder)) apps.push_back(app.path.name());
  // Two apps carry their last-used dates in sidecars beside them; a game of a launcher is a
  // plain folder.
  EXPECT_EQ(apps, (std::vector<std::string>{
                      ".Harbor Notes.app.sidecar", ".Pixel Parrot.app.sidecar", "Harbor Notes.app",
                      "Lantern VPN.app", "Pixel Parrot.app", "Tide Raiders", "Tide Tables.app",
                      "Chrome Apps.localized", "Atlas.app", "Utilities"}));

  const ItemPath notes = roots.applications.front().appending("Harbor Notes.app");
  const auto info = disk->plist(notes.appending("Contents/Info.plist"));
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(*info->at("CFBundleIdentifier").string(), "com.harborsoft.notes");
  const rimvale::SignatureFacts facts = rimvale::SidecarSignatures(disk).signature(notes);
  EXPECT_EQ(facts.teamID, "HB7Q2K9M4X");
  EXPECT_TRUE(facts.notarized);
  EXPECT_TRUE(rimvale::SidecarSignatures(disk)
                  .signature(roots.systemApplications.front().appending("Atlas.app"))
                  .isApple);
}

}  // namespace
}  // namespace tarvik::demo
