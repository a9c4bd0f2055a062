/*
 * Checks how a Mac file's extended attributes are read from two sources. For a mounted Mac they
 * are real attributes on the host's disk, and one fixture follows a value from the bundle through
 * `lastUsedDate` and the access finder to the last use it reports. For the other source they are
 * JSON sidecars in a memory file system, where strings, lists and numbers must come back as the
 * bytes a Mac stores. The sidecar reader that reads on every call is the reference: asking for
 * several attributes at once, or through a reader made for one look, must give the same answers.
 */
#include "mac-adapters/mac/mac_attributes.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <sys/xattr.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/testing/recording_file_system.h"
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

  // The closing assertion guards `lastSeen`, which dereferences `disk` unchecked: after a fatal
  // failure in SetUp, gtest does not run the test body.
  void SetUp() override {
    mac.file("Applications/Harbor Notes.app/Contents/Info.plist",
             *base::xmlPlist(base::PlistDictionary{{"CFBundleName", "Harbor Notes"}}));
    mac.folder("Users/ann/Library/Preferences");
    disk = rimvale::openMacDisk(platform::MacChoice{
        .kind = platform::MacChoice::Kind::mounted, .folder = mac.path(), .user = "ann"});
    ASSERT_TRUE(disk.has_value());
  }

  // On the host's disk the name carries the "user." prefix, the namespace Linux leaves to ordinary
  // processes, while readers ask by the Mac's name alone. Flag 0 creates the attribute or replaces
  // one already there. A failed assertion here leaves only this helper, not the calling test.
  void setLastUsed(const base::Bytes& bytes) {
    ASSERT_EQ(::lsetxattr(mac.at("Applications/Harbor Notes.app").c_str(),
                          "user.com.apple.lastuseddate#PS", bytes.data(), bytes.size(), 0),
              0);
  }

  // The last use the finder gives Harbor Notes' camera grant.
  std::optional<rimvale::LastSeen> lastSeen() {
    // Attributes and facts are built anew on each call, so a test can change the disk and ask
    // again.
    const MountedAttributes attributes(disk->fileSystem);
    // The finder learns the app's path only through `appWithID`, because the grant below names a
    // bundle ID. `lastUsed` holds `attributes` by reference, so both have to live until `facts`
    // returns, as they do within this function.
    const AccessFinder::Mac finderMac{
        .appWithID = [](const std::string& id) -> std::optional<ItemPath> {
          if (id != "com.harborsoft.notes") return std::nullopt;
          return ItemPath("/Applications/Harbor Notes.app");
        },
        .apps = {},
        .holds = {},
        .lastUsed = [&](const ItemPath& path) { return lastUsedDate(attributes, path); }};
    // Just one grant exists, in the account's own coverage; the Mac-wide coverage is empty and
    // location is refused. That leaves Harbor Notes as the single app in the facts. The moment of
    // reading, 1800000000, lies after both dates the tests use.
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
    // This is EXPECT and not ASSERT because gtest's fatal assertions need a function returning
    // void.
    EXPECT_EQ(facts.apps.size(), 1u);
    const auto found = facts.lastSeen.find(ItemPath("/Applications/Harbor Notes.app"));
    // Having no entry for the app is itself an answer: no sign of use was found.
    if (found == facts.lastSeen.end()) return std::nullopt;
    return found->second;
  }
};

TEST_F(MountedLastUseTest, TheBundlesAttributeGivesItsOpeningDate) {
  // The first eight bytes, lowest first, are 0x6553F100 = 1700000000 seconds, and the date must
  // arrive unchanged as an opening, not as a mere use.
  setLastUsed(kNovember2023);
  EXPECT_EQ(lastSeen(), (rimvale::LastSeen{.kind = rimvale::LastSeen::Kind::opened,
                                           .date = base::Date::fromUnix(1700000000)}));
}

TEST_F(MountedLastUseTest, AnAttributeOfAnotherLengthLeavesTheOtherSigns) {
  // One byte is dropped, leaving 15 of 16. The value must be ignored rather than read in part, and
  // as the disk holds no other sign yet, there is no last use at all.
  setLastUsed(base::Bytes(kNovember2023.begin(), kNovember2023.end() - 1));
  EXPECT_EQ(lastSeen(), std::nullopt);

  // The short attribute is still on the bundle here, so the answer can come only from the
  // preferences file named after the bundle ID. Its kind is `used`, a weaker claim than `opened`.
  mac.file("Users/ann/Library/Preferences/com.harborsoft.notes.plist", "x");
  // The two entries are the access and the modification time; giving both the same value makes the
  // result independent of which one is read. They are set after the file is written, since writing
  // would move the modification time to now.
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
  // The length passed is `value.size()`, 7 bytes, so no terminating zero is stored and the bytes
  // compare equal to the text.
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
  // Declared before `attributes`, because members are initialised in the order of declaration and
  // the reader is built from this pointer. Both share one file system, so files a test adds later
  // are visible to the reader.
  std::shared_ptr<rimvale::MemoryFileSystem> fs =
      std::make_shared<rimvale::MemoryFileSystem>(base::Date(780000000));
  SidecarAttributes attributes{fs};
  const ItemPath file{"/demo/Users/fixture/Downloads/Setup.dmg"};

  // Writes the sidecar alone and does not create `of` itself, which is how a test gets a sidecar
  // without its file. Writing again for the same path replaces the earlier JSON.
  void sidecar(const ItemPath& of, const std::string& json) {
    fs->file(sidecarOf(of).appending(kSidecarAttributesFile).string(), json);
  }

  // A file of every kind beside `file` (a link, one with a damaged sidecar, one without, a
  // sidecar without its file, one with another attribute), each returned with `file`.
  std::vector<ItemPath> everyKind() {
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
    // The link gets a readable sidecar of its own, so a reader that forgot to rule out links would
    // give a value here instead of none.
    sidecar(link, R"({"com.apple.quarantine": "0081;;;"})");
    fs->file(damaged.string(), "x");
    sidecar(damaged, "not json");
    fs->file(bare.string(), "x");
    sidecar(orphan, R"({"com.apple.quarantine": "0081;;;"})");
    fs->file(other.string(), "x");
    sidecar(other, R"({"com.apple.metadata:kMDItemWhereFroms": ["https://example.com/b.dmg"]})");
    // The order is part of the contract: a caller takes `paths.back()` for `other`, the file that
    // has a sidecar but no quarantine value.
    return {file, link, damaged, bare, orphan, other};
  }

  // Tests index this list, so the first two entries must keep their places. Quarantine is asked
  // twice: its value in `everyKind`, "0081;5f;Safari;", is 15 bytes, which fits 4095 but not 14.
  // The last-use date is asked with a limit of exactly its 16 bytes.
  static constexpr AskedAttribute kAsked[] = {{"com.apple.quarantine", 4095},
                                              {"com.apple.metadata:kMDItemWhereFroms", 65535},
                                              {kLastUsedDateAttribute, 16},
                                              {"com.apple.quarantine", 14},
                                              {"odd", 4095},
                                              {"missing", 4095}};
};

TEST_F(SidecarAttributesTest, ValuesReadAsTheMacStoresThem) {
  fs->file(file.string(), "x");
  // Each shape of JSON value appears once: a string, a list of strings, a number, an object and a
  // list of mixed types. The first three have a stored form; the last two must read as no
  // attribute.
  sidecar(file, R"({"com.apple.quarantine": "0081;5f;Safari;",
                    "com.apple.metadata:kMDItemWhereFroms": ["", "https://example.com/a.dmg"],
                    "com.apple.lastuseddate#PS": 1700000000,
                    "odd": {"a": 1}, "mixed": ["a", 1]})");
  EXPECT_EQ(attributes.attribute(file, "com.apple.quarantine", 4095),
            base::bytesOf("0081;5f;Safari;"));
  // The list is stored as a property list, so it is compared after parsing rather than byte for
  // byte. The empty first string has to survive, or the address behind it would change its
  // position.
  const auto whereFroms = attributes.attribute(file, "com.apple.metadata:kMDItemWhereFroms", 65535);
  ASSERT_TRUE(whereFroms.has_value());
  EXPECT_EQ(base::parsePlist(*whereFroms),
            base::PlistValue(base::PlistArray{"", "https://example.com/a.dmg"}));
  // The limit is inclusive: a 16-byte value passes a limit of 16.
  EXPECT_EQ(attributes.attribute(file, kLastUsedDateAttribute, 16), kNovember2023);
  EXPECT_EQ(lastUsedDate(attributes, file), base::Date::fromUnix(1700000000));
  EXPECT_EQ(attributes.attribute(file, "odd", 4095), std::nullopt);
  EXPECT_EQ(attributes.attribute(file, "mixed", 4095), std::nullopt);
  EXPECT_EQ(attributes.attribute(file, "missing", 4095), std::nullopt);
  // The value is 15 bytes, one over the limit, and gives nothing at all rather than its first 14
  // bytes.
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
  // Only the file is added and the sidecar stays as it was, which proves that the missing file was
  // the reason for the empty answer above. It also shows that this reader keeps nothing from the
  // earlier call.
  fs->file(file.string(), "x");
  EXPECT_EQ(attributes.attribute(file, "com.apple.quarantine", 4095), base::bytesOf("0081;;;"));
  // The first is valid JSON but a list instead of an object, the second is no JSON; neither may
  // throw or give a value.
  for (const char* bad : {"[1, 2]", "not json"}) {
    sidecar(file, bad);
    EXPECT_EQ(attributes.attribute(file, "com.apple.quarantine", 4095), std::nullopt) << bad;
  }
}

// Several attributes asked at once answer as each asked alone, for every kind of file and
// sidecar.
TEST_F(SidecarAttributesTest, AttributesAskedTogetherAnswerAsEachAlone) {
  const std::vector<ItemPath> paths = everyKind();
  const ItemPath& other = paths.back();
  for (const ItemPath& path : paths) {
    const auto together = attributes.attributes(path, kAsked);
    // Fatal, because the loop below indexes `together` by the positions in `kAsked`.
    ASSERT_EQ(together.size(), std::size(kAsked));
    for (std::size_t i = 0; i < std::size(kAsked); ++i)
      EXPECT_EQ(together[i], attributes.attribute(path, kAsked[i].name, kAsked[i].limit))
          << path.string() << " " << kAsked[i].name;
  }
  // Fixed answers beside the comparison: two readings that both found nothing would agree as well,
  // so a few values are pinned.
  EXPECT_EQ(attributes.attributes(file, kAsked)[0], base::bytesOf("0081;5f;Safari;"));
  EXPECT_EQ(attributes.attributes(other, kAsked)[0], std::nullopt);
  EXPECT_TRUE(attributes.attributes(other, kAsked)[1].has_value());
}

// The attributes for one look answer as those that read every time, asking for each sidecar and
// each file once however often and in whatever form they are asked; the next look reads again.
TEST_F(SidecarAttributesTest, OneLookReadsEachSidecarOnceAndTheNextLookReadsAgain) {
  using rimvale::test_doubles::Request;
  const std::vector<ItemPath> paths = everyKind();
  // The recorder wraps the same `fs` that `attributes` reads directly. The reference's own reads
  // therefore do not appear in the record, and what is counted belongs to `look`.
  const auto recorder = std::make_shared<rimvale::test_doubles::RecordingFileSystem>(fs);
  const auto look = SidecarAttributes::forOneLook(recorder);
  // Each round asks 6 paths for the whole list and then for its 6 entries singly, 42 questions, so
  // three rounds put 126 questions to a single look.
  for (int round = 0; round < 3; ++round)
    for (const ItemPath& path : paths) {
      EXPECT_EQ(look->attributes(path, kAsked), attributes.attributes(path, kAsked))
          << path.string();
      for (const AskedAttribute& asked : kAsked)
        EXPECT_EQ(look->attribute(path, asked.name, asked.limit),
                  attributes.attribute(path, asked.name, asked.limit))
            << path.string() << " " << asked.name;
    }
  // Counted by kind of request and path together: asking for a file's node and for its contents
  // are two entries, and each may occur once.
  std::map<std::pair<Request::Kind, std::string>, int> asked;
  for (const Request& request : recorder->requests())
    ++asked[{request.kind, request.path.string()}];
  for (const auto& [request, times] : asked) EXPECT_EQ(times, 1) << request.second;
  // Without this the count above would also hold for a look that read nothing.
  for (const ItemPath& path : paths) {
    const std::string sidecarFile = sidecarOf(path).appending(kSidecarAttributesFile).string();
    EXPECT_TRUE(asked.contains({Request::Kind::contents, sidecarFile})) << sidecarFile;
  }
  // A file without a sidecar is not looked at itself.
  EXPECT_FALSE(asked.contains({Request::Kind::node, "/demo/Users/fixture/Downloads/bare.dmg"}));

  // The sidecar changes after `look` has read it. The old look must keep its first answer so that
  // one look stays consistent, while a new look over the same recorder sees the change. The
  // requests were tallied before this, so the new look's reads do not disturb the counts.
  sidecar(file, R"({"com.apple.quarantine": "0082;6a;Mail;"})");
  EXPECT_EQ(look->attribute(file, "com.apple.quarantine", 4095), base::bytesOf("0081;5f;Safari;"));
  EXPECT_EQ(SidecarAttributes::forOneLook(recorder)->attribute(file, "com.apple.quarantine", 4095),
            base::bytesOf("0082;6a;Mail;"));
  EXPECT_EQ(attributes.attribute(file, "com.apple.quarantine", 4095),
            base::bytesOf("0082;6a;Mail;"));
}

}  // namespace
}  // namespace tarvik
