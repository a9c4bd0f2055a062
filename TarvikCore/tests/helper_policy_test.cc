// The helper's policy: the path rules, the checks of every verb, held records and places.

#include <gtest/gtest.h>

#include "RimvaleCore/files/memory_file_system.h"
#include "TarvikCore/helper/root_helper_policy.h"
#include "TarvikCore/tests/sample_id.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using rimvale::MemoryFileSystem;
using rimvale::Roots;
using Refusal = RootHelperRefusal;

constexpr const char* kDaemons = "/Library/LaunchDaemons";
constexpr const char* kPlist = "/Library/LaunchDaemons/x.plist";
constexpr const char* kHeld = "/Library/Application Support/Tarvik/Held/";
constexpr const char* kStopped = "/Library/Application Support/Tarvik/Stopped/";

Roots macRoots() { return Roots::live("/Users/ann", "/private/var/folders/ab/cd/T", {}); }

RootHelperPolicy policy(bool rootParents = true) {
  return RootHelperPolicy(macRoots(), std::nullopt, rootParents);
}

// A Mac whose clock stands at the Unix epoch, so that a file made now has a modification time
// of exactly 0 s since 1970; its three allowed folders belong to root with mode 0755.
class HelperPolicyTest : public testing::Test {
 protected:
  HelperPolicyTest() : fs(base::Date::fromUnix(0)) {
    for (const char* folder :
         {kDaemons, "/Library/LaunchAgents", "/Library/PrivilegedHelperTools"}) {
      fs.folder(folder, 0, 0);
    }
  }

  std::optional<Refusal> check(const RootHelperRequest& request, bool rootParents = true) const {
    return policy(rootParents).check(request, fs);
  }

  // A hold of the file at `path` exactly as it is now.
  RootHelperRequest holdOf(const std::string& path) const {
    const auto node = fs.node(ItemPath(path));
    return RootHelperRequest{
        .verb = RootHelperVerb::hold,
        .id = kID,
        .path = path,
        .fileID = node ? std::optional(node->fileID) : std::nullopt,
        .bytes = node ? std::optional(node->bytes) : std::nullopt,
        .modified = node ? std::optional(node->modified.unixSeconds()) : std::nullopt};
  }

  // A file the helper holds under kID, with its record.
  void holdAside(const std::string& original) {
    fs.file(std::string(kHeld) + kID + "/item", "held", 0, 0);
    fs.file(std::string(kHeld) + kID + "/record.json",
            R"({"original":")" + original + R"(","sha256":"ab","mode":420})", 0, 0);
  }

  MemoryFileSystem fs;
};

TEST_F(HelperPolicyTest, PathRules) {
  struct Case {
    std::string path;
    std::uint32_t owner;
    std::uint16_t mode;
    std::optional<Refusal> result;
  };
  const std::vector<Case> cases{
      {kPlist, 0, 0755, std::nullopt},
      {kPlist, 0, 0775, Refusal::outsideAllowed},
      {kPlist, 0, 0757, Refusal::outsideAllowed},
      {kPlist, 501, 0755, Refusal::outsideAllowed},
      {"/Library/LaunchDaemons/sub/x.plist", 0, 0755, Refusal::outsideAllowed},
      {"/Library/LaunchDaemons/../x", 0, 0755, Refusal::dotParts},
      {"/Library/./LaunchDaemons/x", 0, 0755, Refusal::dotParts},
      {"Library/LaunchDaemons/x", 0, 0755, Refusal::notAbsolute},
      {"", 0, 0755, Refusal::notAbsolute},
      {"/", 0, 0755, Refusal::outsideAllowed},
      {"//Library//LaunchDaemons/x.plist", 0, 0755, std::nullopt},
      {"/Library/LaunchDaemons", 0, 0755, Refusal::outsideAllowed},
      {"/Library/PrivilegedHelperTools/tool", 0, 0755, std::nullopt},
      {"/Users/ann/Library/LaunchAgents/x.plist", 0, 0755, Refusal::outsideAllowed},
  };
  for (const Case& c : cases) {
    MemoryFileSystem mac(fs.now);
    mac.folder(kDaemons, 0, c.owner);
    mac.folder("/Library/PrivilegedHelperTools", 0, 0);
    mac.setMode(kDaemons, c.mode);
    EXPECT_EQ(policy().checkHelperPath(c.path, mac), c.result) << c.path << " " << c.owner;
  }
  EXPECT_EQ(policy().checkHelperPath(std::nullopt, fs), Refusal::notAbsolute);
}

TEST_F(HelperPolicyTest, OpenOrForeignFoldersPassWithoutRootParents) {
  fs.setMode(kDaemons, 0777);
  EXPECT_EQ(policy(true).checkHelperPath(kPlist, fs), Refusal::outsideAllowed);
  EXPECT_EQ(policy(false).checkHelperPath(kPlist, fs), std::nullopt);
  // A folder that is not there is not judged.
  MemoryFileSystem empty(fs.now);
  EXPECT_EQ(policy(true).checkHelperPath(kPlist, empty), std::nullopt);
}

TEST_F(HelperPolicyTest, AFolderWhoseChainIsNotRootsIsOutside) {
  RootHelperPolicy chained = policy(true);
  std::vector<ItemPath> asked;
  chained.rootChain = [&](const ItemPath& folder) {
    asked.push_back(folder);
    return false;
  };
  EXPECT_EQ(chained.checkHelperPath(kPlist, fs), Refusal::outsideAllowed);
  EXPECT_EQ(asked, std::vector<ItemPath>{ItemPath(kDaemons)});
  // Without rootParents the chain is not asked either.
  chained.rootParents = false;
  EXPECT_EQ(chained.checkHelperPath(kPlist, fs), std::nullopt);
}

TEST_F(HelperPolicyTest, LinksAnywhereOnTheWay) {
  MemoryFileSystem mac(fs.now);
  mac.link("/tmp", "private/tmp");
  // The walk comes before the folder test.
  EXPECT_EQ(policy().checkHelperPath("/tmp/x", mac), Refusal::link);

  fs.link("/Library/LaunchDaemons/x.plist", "/etc/passwd");
  EXPECT_EQ(policy().checkHelperPath(kPlist, fs), Refusal::link);
  MemoryFileSystem linkedFolder(fs.now);
  linkedFolder.link(kDaemons, "/private/daemons");
  EXPECT_EQ(policy().checkHelperPath(kPlist, linkedFolder), Refusal::link);
}

TEST_F(HelperPolicyTest, Places) {
  const RootHelperPolicy helper = policy();
  EXPECT_EQ(helper.holding, ItemPath("/Library/Application Support/Tarvik/Held"));
  EXPECT_EQ(
      helper.allowedParents(),
      (std::vector<ItemPath>{ItemPath("/Library/LaunchDaemons"), ItemPath("/Library/LaunchAgents"),
                             ItemPath("/Library/PrivilegedHelperTools")}));
  EXPECT_EQ(helper.stoppedMarker("a.b.c"),
            ItemPath("/Library/Application Support/Tarvik/Stopped/a.b.c"));
  EXPECT_EQ(helper.heldFolder(kID), ItemPath(std::string(kHeld) + kID));
  EXPECT_EQ(helper.heldFile(kID), ItemPath(std::string(kHeld) + kID + "/item"));
  EXPECT_EQ(helper.heldRecordFile(kID), ItemPath(std::string(kHeld) + kID + "/record.json"));

  // Nothing that is not a UUID or an identifier becomes a path component.
  for (const char* text : {"../x", "a.b", "a/b.c.d", "..", ""}) {
    EXPECT_EQ(helper.stoppedMarker(text), std::nullopt) << text;
    EXPECT_EQ(helper.heldFolder(text), std::nullopt) << text;
  }

  const RootHelperPolicy elsewhere(macRoots(), ItemPath("/var/helper/Held"), true);
  EXPECT_EQ(elsewhere.stoppedMarker("a.b.c"), ItemPath("/var/helper/Stopped/a.b.c"));
}

TEST_F(HelperPolicyTest, HoldIDs) {
  EXPECT_TRUE(RootHelperPolicy::isValidHoldID(std::string(kID)));
  EXPECT_TRUE(RootHelperPolicy::isValidHoldID("5a0e3d1c-9b7f-4c2e-8d6a-1f2b3c4d5e6f"));
  EXPECT_FALSE(RootHelperPolicy::isValidHoldID("not-a-uuid"));
  EXPECT_FALSE(RootHelperPolicy::isValidHoldID(std::nullopt));
}

TEST_F(HelperPolicyTest, VersionAlwaysPasses) {
  EXPECT_EQ(check(RootHelperRequest{.verb = RootHelperVerb::version}), std::nullopt);
}

TEST_F(HelperPolicyTest, Hold) {
  fs.file(kPlist, "not a property list", 0, 0);
  const RootHelperRequest exact = holdOf(kPlist);
  ASSERT_EQ(exact.modified, 0.0);
  EXPECT_EQ(check(exact), std::nullopt);

  struct Case {
    const char* name;
    RootHelperRequest request;
    std::optional<Refusal> result;
  };
  const auto with = [&](auto change) {
    RootHelperRequest request = exact;
    change(request);
    return request;
  };
  const std::vector<Case> cases{
      {"just within", with([](auto& r) { r.modified = 0.0009; }), std::nullopt},
      {"before, just within", with([](auto& r) { r.modified = -0.0009; }), std::nullopt},
      {"just outside", with([](auto& r) { r.modified = 0.001; }), Refusal::changed},
      {"no modified", with([](auto& r) { r.modified.reset(); }), Refusal::changed},
      {"no fileID", with([](auto& r) { r.fileID.reset(); }), Refusal::changed},
      {"other fileID", with([](auto& r) { *r.fileID += 1; }), Refusal::changed},
      {"no bytes", with([](auto& r) { r.bytes.reset(); }), Refusal::changed},
      {"bytes off by one", with([](auto& r) { *r.bytes += 1; }), Refusal::changed},
      {"bad id", with([](auto& r) { r.id = "not-a-uuid"; }), Refusal::badID},
      {"no id", with([](auto& r) { r.id.reset(); }), Refusal::badID},
      {"bad id before bad path", with([](auto& r) { r.id.reset(), r.path = "x"; }), Refusal::badID},
      {"no path", with([](auto& r) { r.path.reset(); }), Refusal::notAbsolute},
      {"outside", with([](auto& r) { r.path = "/Library/x.plist"; }), Refusal::outsideAllowed},
      {"missing", with([](auto& r) { r.path = "/Library/LaunchDaemons/y.plist"; }),
       Refusal::notFound},
      {"label not looked at", with([](auto& r) { r.label = "com.apple.x"; }), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.request), c.result) << c.name;
}

TEST_F(HelperPolicyTest, HoldOnlyFiles) {
  fs.folder("/Library/LaunchDaemons/folder.plist", 0, 0);
  EXPECT_EQ(check(holdOf("/Library/LaunchDaemons/folder.plist")), Refusal::notAFile);
}

TEST_F(HelperPolicyTest, HoldOfAnApplePlist) {
  const std::string apple = "/Library/LaunchDaemons/com.Apple.x.plist";
  fs.plistFile(apple, {{"Label", "COM.APPLE.X"}});
  EXPECT_EQ(check(holdOf(apple)), Refusal::apple);

  const std::string notNamedPlist = "/Library/LaunchDaemons/com.Apple.x";
  fs.plistFile(notNamedPlist, {{"Label", "com.apple.x"}});
  EXPECT_EQ(check(holdOf(notNamedPlist)), std::nullopt);

  const std::string numbered = "/Library/LaunchDaemons/numbered.plist";
  fs.plistFile(numbered, {{"Label", std::int64_t{5}}});
  EXPECT_EQ(check(holdOf(numbered)), std::nullopt);

  const std::string maker = "/Library/LaunchDaemons/com.maker.x.plist";
  fs.plistFile(maker, {{"Label", "com.maker.x"}});
  EXPECT_EQ(check(holdOf(maker)), std::nullopt);
}

TEST_F(HelperPolicyTest, StopJob) {
  fs.plistFile(kPlist, {{"Label", "com.maker.x"}});
  fs.plistFile("/Library/LaunchDaemons/x", {{"Label", "com.maker.x"}});
  const auto stop = [](std::optional<std::string> label, std::optional<std::string> path) {
    return RootHelperRequest{.verb = RootHelperVerb::stopJob, .path = path, .label = label};
  };
  struct Case {
    RootHelperRequest request;
    std::optional<Refusal> result;
  };
  const std::vector<Case> cases{
      {stop("com.maker.x", kPlist), std::nullopt},
      {stop("com.apple.x", kPlist), Refusal::apple},
      {stop("COM.Apple.x", "relative"), Refusal::apple},
      {stop("a.b", kPlist), Refusal::badID},
      {stop("a..b", kPlist), Refusal::badID},
      {stop(std::nullopt, kPlist), Refusal::badID},
      {stop("com.maker.x", std::nullopt), Refusal::notAbsolute},
      {stop("com.maker.x", "/Library/Preferences/x.plist"), Refusal::outsideAllowed},
      {stop("com.maker.y", kPlist), Refusal::notLoaded},
      {stop("com.maker.x", "/Library/LaunchDaemons/x"), Refusal::notLoaded},
      {stop("com.maker.x", "/Library/LaunchDaemons/gone.plist"), Refusal::notLoaded},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check(c.request), c.result)
        << c.request.label.value_or("none") << " " << c.request.path.value_or("none");
  }
}

TEST_F(HelperPolicyTest, StartJob) {
  const auto start = [](std::optional<std::string> label) {
    return RootHelperRequest{.verb = RootHelperVerb::startJob, .label = label};
  };
  fs.plistFile(kPlist, {{"Label", "com.maker.x"}});
  fs.plistFile("/Library/LaunchAgents/x.plist", {{"Label", "com.maker.agent"}});
  fs.plistFile("/Library/LaunchDaemons/other.plist", {{"Label", "com.maker.other"}});
  fs.file(std::string(kStopped) + "com.maker.x", kPlist, 0, 0);
  fs.file(std::string(kStopped) + "com.maker.agent", "/Library/LaunchAgents/x.plist", 0, 0);
  fs.file(std::string(kStopped) + "com.maker.relative", "Library/LaunchDaemons/x.plist", 0, 0);
  fs.file(std::string(kStopped) + "com.maker.y", kPlist, 0, 0);
  fs.file(std::string(kStopped) + "com.maker.bytes", "/Library/LaunchDaemons/\xff.plist", 0, 0);
  fs.folder(std::string(kStopped) + "com.maker.folder", 0, 0);

  EXPECT_EQ(check(start("com.maker.x")), std::nullopt);
  EXPECT_EQ(check(start("com.apple.x")), Refusal::badID);
  EXPECT_EQ(check(start("a.b")), Refusal::badID);
  EXPECT_EQ(check(start(std::nullopt)), Refusal::badID);
  EXPECT_EQ(check(start("com.maker.none")), Refusal::notLoaded);
  EXPECT_EQ(check(start("com.maker.folder")), Refusal::notLoaded);
  EXPECT_EQ(check(start("com.maker.relative")), Refusal::notAbsolute);
  // A marker may only name a daemon, and only the daemon of its own label.
  EXPECT_EQ(check(start("com.maker.agent")), Refusal::notLoaded);
  EXPECT_EQ(check(start("com.maker.y")), Refusal::notLoaded);
  EXPECT_EQ(check(start("com.maker.bytes")), Refusal::notLoaded);
}

TEST_F(HelperPolicyTest, PutBack) {
  const RootHelperRequest putBack{.verb = RootHelperVerb::putBack, .id = kID};
  EXPECT_EQ(check(putBack), Refusal::notFound);

  holdAside(kPlist);
  EXPECT_EQ(check(putBack), std::nullopt);
  EXPECT_EQ(check(RootHelperRequest{.verb = RootHelperVerb::putBack, .id = "not-a-uuid"}),
            Refusal::badID);

  // Anything in the original place takes it, even a dangling link.
  fs.link(kPlist, "/nowhere");
  EXPECT_EQ(check(putBack), Refusal::placeTaken);
  fs.file(kPlist, "another");
  EXPECT_EQ(check(putBack), Refusal::placeTaken);

  // A record whose file is gone from the holding folder passes whatever is in its place: the
  // service tells a file already back from one that is not.
  MemoryFileSystem back(fs.now);
  back.folder(kDaemons, 0, 0);
  back.file(kPlist, "held", 0, 0);
  back.file(std::string(kHeld) + kID + "/record.json",
            R"({"original":")" + std::string(kPlist) + R"(","sha256":"ab","mode":420})", 0, 0);
  EXPECT_EQ(policy().check(putBack, back), std::nullopt);
}

TEST_F(HelperPolicyTest, PutBackThroughALinkedFolder) {
  MemoryFileSystem mac(fs.now);
  mac.link(kDaemons, "/private/daemons");
  mac.file(std::string(kHeld) + kID + "/item", "held", 0, 0);
  mac.file(std::string(kHeld) + kID + "/record.json",
           R"({"original":"/Library/LaunchDaemons/x.plist","sha256":"ab","mode":420})", 0, 0);
  EXPECT_EQ(policy().check(RootHelperRequest{.verb = RootHelperVerb::putBack, .id = kID}, mac),
            Refusal::link);
}

TEST_F(HelperPolicyTest, PutBackNeedsTheHeldFileAndItsRecord) {
  holdAside(kPlist);
  fs.file(std::string(kHeld) + kID + "/record.json", "{}", 0, 0);
  EXPECT_EQ(check(RootHelperRequest{.verb = RootHelperVerb::putBack, .id = kID}),
            Refusal::notFound);

  holdAside(kPlist);
  fs.file(std::string(kHeld) + kID + "/record.json",
          R"({"original":"/Library/LaunchDaemons/x.plist","sha256":")" +
              std::string(RootHelperPolicy::kRecordLimit, 'a') + R"(","mode":420})",
          0, 0);
  EXPECT_EQ(check(RootHelperRequest{.verb = RootHelperVerb::putBack, .id = kID}),
            Refusal::notFound);

  MemoryFileSystem folderItem(fs.now);
  folderItem.folder(std::string(kHeld) + kID + "/item", 0, 0);
  folderItem.file(std::string(kHeld) + kID + "/record.json",
                  R"({"original":"/Library/LaunchDaemons/x.plist","sha256":"ab","mode":420})");
  EXPECT_EQ(
      policy().check(RootHelperRequest{.verb = RootHelperVerb::putBack, .id = kID}, folderItem),
      Refusal::notFound);

  holdAside("/etc/x.plist");
  EXPECT_EQ(check(RootHelperRequest{.verb = RootHelperVerb::putBack, .id = kID}),
            Refusal::outsideAllowed);
}

TEST_F(HelperPolicyTest, Erase) {
  const RootHelperRequest erase{.verb = RootHelperVerb::erase, .id = kID};
  EXPECT_EQ(check(erase), Refusal::notFound);
  EXPECT_EQ(check(RootHelperRequest{.verb = RootHelperVerb::erase}), Refusal::badID);
  for (const auto make :
       {+[](MemoryFileSystem&mac, const std::string&p) { mac.folder(p); },
        +[](MemoryFileSystem&mac, const std::string&p) { mac.file(p, ""); },
        +[](MemoryFileSystem&mac, const std::string&p) { mac.link(p, "/nowhere"); }}) {
    MemoryFileSystem mac(fs.now);
    make(mac, std::string(kHeld) + kID);
    EXPECT_EQ(policy().check(erase, mac), std::nullopt);
  }
}

TEST_F(HelperPolicyTest, Record) {
  holdAside(kPlist);
  EXPECT_EQ(policy().record(kID, fs),
            (RootHeldRecord{.original = kPlist, .sha256 = "ab", .mode = 0644}));
  EXPECT_EQ(policy().record("5A0E3D1C-9B7F-4C2E-8D6A-1F2B3C4D5E60", fs), std::nullopt);
  fs.file("/Library/Application Support/Tarvik/x/record.json",
          R"({"original":"/a","sha256":"ab","mode":420})");
  EXPECT_EQ(policy().record("../x", fs), std::nullopt);
}

}  // namespace
}  // namespace tarvik
