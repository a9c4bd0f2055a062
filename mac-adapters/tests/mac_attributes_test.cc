#include "mac-adapters/mac/mac_attributes.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <sys/xattr.h>

#include "RimvaleCore/files/memory_file_system.h"
#include "TarvikCore/attributes/sidecar.h"
#include "base/plist.h"
#include "mac-adapters/access/access_finder.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/mac_disk.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// 1,700,000,000 seconds since 1970, then 0 nanoseconds: 2023-11-14T22:13:20Z.
const base::Bytes kNovember2023 = {0x00, 0xF1, 0x53, 0x65, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// A mounted Mac of the user "ann" with Harbor Notes installed, and the finder over it.
class MountedLastUseTest : public ::testing::Test {
 protected:
  platform::testing::TemporaryFolder mac;
  std::optional<rimvale::MacDisk> disk;

  void SetUp() override {
    mac.file("Applications/Harbor Notes.app/Contents/Info.plist",
             *base::xmlPlist(base::PlistDictionary{{"CFBundleName", "Harbor Notes"}}));
    mac.folder("Users/ann/Library/Preferences");
    disk = rimvale::openMacDisk(platform::MacChoice{
        .kind = platform::MacChoice::Kind::mounted, .folder = mac.path(), .user = "ann"});
    ASSERT_TRUE(disk.has_value());
  }

  void setLastUsed(const base::Bytes& bytes) {
    ASSERT_EQ(::lsetxattr(mac.at("Applications/Harbor Notes.app").c_str(),
                          "user.com.apple.lastuseddate#PS", bytes.data(), bytes.size(), 0),
              0);
  }

  // The last use the finder gives Harbor Notes' camera grant.
  std::optional<rimvale::LastSeen> lastSeen() {
    const MountedAttributes attributes(disk->fileSystem);
    const AccessFinder::Mac finderMac{
        .appWithID = [](const std::string& id) -> std::optional<ItemPath> {
          if (id != "com.harborsoft.notes") return std::nullopt;
          return ItemPath("/Applications/Harbor Notes.app");
        },
        .apps = {},
        .holds = {},
        .lastUsed = [&](const ItemPath& path) { return lastUsedDate(attributes, path); }};
    const GrantRead read{.at = base::Date::fromUnix(1800000000),
                         .macWide = GrantCoverage::read({}, {}),
                         .account = GrantCoverage::read(
                             {Grant{.kind = AccessKind::camera,
                                    .everyFile = false,
                                    .client = GrantClient::bundleID("com.harborsoft.notes"),
                                    .answer = GrantAnswer::allowed,
                                    .setBy = GrantSetBy::settings,
                                    .changed = std::nullopt,
                                    .target = std::nullopt,
                                    .requirement = std::nullopt,
                                    .scope = GrantScope::thisAccount}},
                             {}),
                         .location = GrantCoverage::of(GrantCoverage::Case::refused)};
    const AccessFacts facts =
        AccessFinder::facts(read, finderMac, LiveUse::none, {}, *disk->fileSystem, disk->roots);
    EXPECT_EQ(facts.apps.size(), 1u);
    const auto found = facts.lastSeen.find(ItemPath("/Applications/Harbor Notes.app"));
    if (found == facts.lastSeen.end()) return std::nullopt;
    return found->second;
  }
};

TEST_F(MountedLastUseTest, TheBundlesAttributeGivesItsOpeningDate) {
  setLastUsed(kNovember2023);
  EXPECT_EQ(lastSeen(), (rimvale::LastSeen{.kind = rimvale::LastSeen::Kind::opened,
                                           .date = base::Date::fromUnix(1700000000)}));
}

TEST_F(MountedLastUseTest, AnAttributeOfAnotherLengthLeavesTheOtherSigns) {
  setLastUsed(base::Bytes(kNovember2023.begin(), kNovember2023.end() - 1));
  EXPECT_EQ(lastSeen(), std::nullopt);

  mac.file("Users/ann/Library/Preferences/com.harborsoft.notes.plist", "x");
  const timeval times[2] = {{.tv_sec = 1600000000, .tv_usec = 0},
                            {.tv_sec = 1600000000, .tv_usec = 0}};
  ASSERT_EQ(
      ::utimes(mac.at("Users/ann/Library/Preferences/com.harborsoft.notes.plist").c_str(), times),
      0);
  EXPECT_EQ(lastSeen(), (rimvale::LastSeen{.kind = rimvale::LastSeen::Kind::used,
                                           .date = base::Date::fromUnix(1600000000)}));
}

TEST(MountedAttributesTest, PathsAreTheMacsOwnNotTheHosts) {
  platform::testing::TemporaryFolder mac;
  mac.file("Users/ann/a.txt");
  const std::string value = "0081;;;";
  ASSERT_EQ(::lsetxattr(mac.at("Users/ann/a.txt").c_str(), "user.com.apple.quarantine",
                        value.data(), value.size(), 0),
            0);
  const MountedAttributes attributes(rimvale::DiskFileSystem::mountedMac(mac.path()));
  EXPECT_EQ(attributes.attribute(ItemPath("/Users/ann/a.txt"), "com.apple.quarantine", 4095),
            base::bytesOf(value));
  // The host path of the same file is no path of the Mac.
  EXPECT_EQ(attributes.attribute(ItemPath(mac.at("Users/ann/a.txt")), "com.apple.quarantine", 4095),
            std::nullopt);
}

class SidecarAttributesTest : public ::testing::Test {
 protected:
  std::shared_ptr<rimvale::MemoryFileSystem> fs =
      std::make_shared<rimvale::MemoryFileSystem>(base::Date(780000000));
  SidecarAttributes attributes{fs};
  const ItemPath file{"/demo/Users/fixture/Downloads/Setup.dmg"};

  void sidecar(const ItemPath& of, const std::string& json) {
    fs->file(sidecarOf(of).appending(kSidecarAttributesFile).string(), json);
  }
};

TEST_F(SidecarAttributesTest, ValuesReadAsTheMacStoresThem) {
  fs->file(file.string(), "x");
  sidecar(file, R"({"com.apple.quarantine": "0081;5f;Safari;",
                    "com.apple.metadata:kMDItemWhereFroms": ["", "https://example.com/a.dmg"],
                    "com.apple.lastuseddate#PS": 1700000000,
                    "odd": {"a": 1}, "mixed": ["a", 1]})");
  EXPECT_EQ(attributes.attribute(file, "com.apple.quarantine", 4095),
            base::bytesOf("0081;5f;Safari;"));
  const auto whereFroms = attributes.attribute(file, "com.apple.metadata:kMDItemWhereFroms", 65535);
  ASSERT_TRUE(whereFroms.has_value());
  EXPECT_EQ(base::parsePlist(*whereFroms),
            base::PlistValue(base::PlistArray{"", "https://example.com/a.dmg"}));
  EXPECT_EQ(attributes.attribute(file, kLastUsedDateAttribute, 16), kNovember2023);
  EXPECT_EQ(lastUsedDate(attributes, file), base::Date::fromUnix(1700000000));
  EXPECT_EQ(attributes.attribute(file, "odd", 4095), std::nullopt);
  EXPECT_EQ(attributes.attribute(file, "mixed", 4095), std::nullopt);
  EXPECT_EQ(attributes.attribute(file, "missing", 4095), std::nullopt);
  EXPECT_EQ(attributes.attribute(file, "com.apple.quarantine", 14), std::nullopt);
}

TEST_F(SidecarAttributesTest, LinksMissingFilesAndBadSidecarsHaveNone) {
  const ItemPath link("/demo/Users/fixture/Downloads/link.dmg");
  fs->link(link.string(), "Setup.dmg");
  sidecar(link, R"({"com.apple.quarantine": "0081;;;"})");
  EXPECT_EQ(attributes.attribute(link, "com.apple.quarantine", 4095), std::nullopt);
  // No file, only its sidecar.
  sidecar(file, R"({"com.apple.quarantine": "0081;;;"})");
  EXPECT_EQ(attributes.attribute(file, "com.apple.quarantine", 4095), std::nullopt);
  fs->file(file.string(), "x");
  EXPECT_EQ(attributes.attribute(file, "com.apple.quarantine", 4095), base::bytesOf("0081;;;"));
  for (const char* bad : {"[1, 2]", "not json"}) {
    sidecar(file, bad);
    EXPECT_EQ(attributes.attribute(file, "com.apple.quarantine", 4095), std::nullopt) << bad;
  }
}

// Several attributes asked at once answer as each asked alone, for every kind of file and
// sidecar.
TEST_F(SidecarAttributesTest, AttributesAskedTogetherAnswerAsEachAlone) {
  const ItemPath link("/demo/Users/fixture/Downloads/link.dmg");
  const ItemPath damaged("/demo/Users/fixture/Downloads/damaged.dmg");
  const ItemPath bare("/demo/Users/fixture/Downloads/bare.dmg");
  const ItemPath orphan("/demo/Users/fixture/Downloads/orphan.dmg");
  const ItemPath other("/demo/Users/fixture/Downloads/other.dmg");
  fs->file(file.string(), "x");
  sidecar(file, R"({"com.apple.quarantine": "0081;5f;Safari;",
                    "com.apple.metadata:kMDItemWhereFroms": ["https://example.com/a.dmg"],
                    "com.apple.lastuseddate#PS": 1700000000, "odd": {"a": 1}})");
  fs->link(link.string(), "Setup.dmg");
  sidecar(link, R"({"com.apple.quarantine": "0081;;;"})");
  fs->file(damaged.string(), "x");
  sidecar(damaged, "not json");
  fs->file(bare.string(), "x");
  sidecar(orphan, R"({"com.apple.quarantine": "0081;;;"})");
  fs->file(other.string(), "x");
  sidecar(other, R"({"com.apple.metadata:kMDItemWhereFroms": ["https://example.com/b.dmg"]})");

  const AskedAttribute asked[] = {{"com.apple.quarantine", 4095},
                                  {"com.apple.metadata:kMDItemWhereFroms", 65535},
                                  {kLastUsedDateAttribute, 16},
                                  {"com.apple.quarantine", 14},
                                  {"odd", 4095},
                                  {"missing", 4095}};
  for (const ItemPath& path : {file, link, damaged, bare, orphan, other}) {
    const auto together = attributes.attributes(path, asked);
    ASSERT_EQ(together.size(), std::size(asked));
    for (std::size_t i = 0; i < std::size(asked); ++i)
      EXPECT_EQ(together[i], attributes.attribute(path, asked[i].name, asked[i].limit))
          << path.string() << " " << asked[i].name;
  }
  EXPECT_EQ(attributes.attributes(file, asked)[0], base::bytesOf("0081;5f;Safari;"));
  EXPECT_EQ(attributes.attributes(other, asked)[0], std::nullopt);
  EXPECT_TRUE(attributes.attributes(other, asked)[1].has_value());
}

}  // namespace
}  // namespace tarvik
