// The live update door on folders of the host and on a Mac folder, with the project's stand-ins
// of the Mac's tools, GNU tar, and the test's own HTTPS server.

#include "rimvale-adapters/updates/live_update_door.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RimvaleCore/updates/update_run.h"
#include "base/base64.h"
#include "base/boot_clock.h"
#include "base/ed25519.h"
#include "platform/tests/archive_maker.h"
#include "platform/tests/loopback_http_server.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/signatures/code_signatures.h"
#include "rimvale-adapters/tests/signed_bundles.h"
#include "rimvale-adapters/trash/folder_trash.h"

namespace rimvale::live_door {
namespace {

using platform::testing::ArchiveEntry;
using platform::testing::ArchiveFormat;
using platform::testing::TemporaryFolder;
using Kind = ArchiveEntry::Kind;
namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so comparing with a known text also shows that the
// file is there.
std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The permissions are replaced, not added to: the script ends up as 0700 and can be started
// directly.
void writeScript(const std::string& path, const std::string& body) {
  testing::writeText(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all);
}

// A missing file gives no lines, so a tool that has not run yet has an empty log.
std::vector<std::string> linesOf(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A tool folder of the test: each named tool records its arguments, one a line, then runs the
// project's stand-in of the same name.
class RecordingTools {
 public:
  // Keeps a reference to the folder, so the folder must be declared first in a fixture and outlive
  // this object.
  explicit RecordingTools(const TemporaryFolder& folder) : folder_(folder) {
    folder.folder("tools");
    for (const char* tool : {"ditto", "hdiutil", "spctl"})
      writeScript(folder.at(std::string("tools/") + tool),
                  std::string("printf '%s\\n' \"$@\" >> ") + log(tool) + "\necho --- >> " +
                      log(tool) + "\nexec " + TARVIK_TOOL_FOLDER + "/" + tool + " \"$@\"\n");
  }
  // Looks tools up in the test's own folder, so replacing or removing a script there changes what
  // the door runs.
  platform::MacTools tools() const { return platform::MacTools(folder_.at("tools")); }
  std::string log(const std::string& tool) const { return folder_.at("log-" + tool); }
  // Each run's arguments.
  std::vector<std::vector<std::string>> runs(const std::string& tool) const {
    // Begins with one open run and opens another at each "---". The lines a, b, ---, c, --- give
    // {a, b}, {c} and an empty one, and the last is dropped. An empty log leaves no runs at all.
    std::vector<std::vector<std::string>> runs{{}};
    for (const std::string& line : linesOf(log(tool))) {
      if (line == "---") {
        runs.emplace_back();
      } else {
        runs.back().push_back(line);
      }
    }
    runs.pop_back();
    return runs;
  }
  // Replaces a tool by a script.
  void replace(const std::string& tool, const std::string& body) const {
    // The new script does not write to the log unless its body does, so runs() keeps what was
    // recorded before the change.
    fs::remove(folder_.at("tools/" + tool));
    writeScript(folder_.at("tools/" + tool), body);
  }

 private:
  const TemporaryFolder& folder_;
};

// Calls the unpacking directly, without a whole door. The members build on each other in order:
// the folder, the tools in it, then the place that uses those tools, so their order must stay.
class UnpackTest : public ::testing::Test {
 protected:
  UnpackResult unpack(const std::string& archive, UpdateRoute::Archive kind,
                      const std::string& dest, double seconds = 60) const {
    // The stop token is left empty, so only the time limit can end a tool early.
    return LiveUpdateDoor::unpack(place, ItemPath(archive), kind, ItemPath(dest), seconds, {});
  }
  // Turns names in the temporary folder into full paths. The tests compare the lists as they
  // stand, so the order of the names counts.
  std::vector<ItemPath> paths(std::initializer_list<std::string> relative) const {
    std::vector<ItemPath> found;
    for (const std::string& path : relative) found.emplace_back(folder.at(path));
    return found;
  }

  TemporaryFolder folder;
  RecordingTools recording{folder};
  UnpackPlace place{DiskFileSystem::host(), "/", recording.tools()};
};

// Apps are looked for in the destination and one folder down. A bundle whose name begins with a
// dot is not offered, though it was unpacked from the same archive.
TEST_F(UnpackTest, AZipOfAFolderGivesTheAppOneLevelDown) {
  platform::testing::writeArchive(folder.at("x.zip"), ArchiveFormat::zip,
                                  {{"Folder/X.app/Contents/Info.plist", Kind::file, "p"},
                                   {".hidden.app/Contents/Info.plist", Kind::file, "p"}});
  EXPECT_EQ(std::get<std::vector<ItemPath>>(
                unpack(folder.at("x.zip"), UpdateRoute::Archive::zip, folder.at("dest"))),
            paths({"dest/Folder/X.app"}));
}

TEST_F(UnpackTest, ATarMakesTheDestinationAndGivesItsAppsInOrder) {
  // X.app comes first in the archive but B.app first in the answer, so the order is by name. The
  // link ends in .app but is not taken for an app, and the text file is passed over.
  platform::testing::writeArchive(folder.at("x.tar.gz"), ArchiveFormat::tarGzip,
                                  {{"X.app/Contents/Info.plist", Kind::file, "p"},
                                   {"B.app/Contents/Info.plist", Kind::file, "p"},
                                   {"Link.app", Kind::link, "/etc"},
                                   {"notes.txt", Kind::file, "n"}});
  // None of a/b/dest is there beforehand, so the folders above the destination are made as well.
  EXPECT_EQ(std::get<std::vector<ItemPath>>(
                unpack(folder.at("x.tar.gz"), UpdateRoute::Archive::tar, folder.at("a/b/dest"))),
            paths({"a/b/dest/B.app", "a/b/dest/X.app"}));
}

TEST_F(UnpackTest, ZipsThatReachOutsideWriteNothingThereAndFail) {
  const std::string outside = folder.at("outside");
  folder.folder("outside");
  // Three ways out of the destination: a name that climbs up, an absolute name, and a link
  // followed by a file written through it.
  const std::vector<std::vector<ArchiveEntry>> archives{
      {{"../evil", Kind::file, "x"}},
      {{outside + "/evil", Kind::file, "x"}},
      {{"lnk", Kind::link, outside}, {"lnk/evil", Kind::file, "x"}},
  };
  for (std::size_t i = 0; i < archives.size(); ++i) {
    SCOPED_TRACE(archives[i].back().name);
    const std::string archive = folder.at("bad" + std::to_string(i) + ".zip");
    platform::testing::writeArchive(archive, ArchiveFormat::zip, archives[i]);
    // The destination lies a folder down, so "../evil" would land in this round's own folder,
    // where the last check of the loop looks for it.
    const std::string dest = folder.at("dest" + std::to_string(i) + "/inner");
    const auto result = unpack(archive, UpdateRoute::Archive::zip, dest);
    // Stops the test if the unpacking gave a list, since std::get on the next line would throw.
    ASSERT_TRUE(std::holds_alternative<FileFailure>(result));
    EXPECT_EQ(std::get<FileFailure>(result).code, FileError::fileReadCorruptFile);
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(folder.at("dest" + std::to_string(i) + "/evil")));
  }
}

TEST_F(UnpackTest, GnuTarWithTheDoorsArgumentsWritesNothingOutside) {
  const std::string outside = folder.at("outside");
  folder.folder("outside");
  // One archive holds every kind of entry, so the run ends in failure while tar still handles the
  // entries that follow a bad one.
  platform::testing::writeArchive(folder.at("bad.tar"), ArchiveFormat::tar,
                                  {{"../evil", Kind::file, "x"},
                                   {outside + "/evil", Kind::file, "x"},
                                   {"lnk", Kind::link, outside},
                                   {"lnk/evil", Kind::file, "x"}});
  const auto result = unpack(folder.at("bad.tar"), UpdateRoute::Archive::tar, folder.at("d/dest"));
  ASSERT_TRUE(std::holds_alternative<FileFailure>(result));
  EXPECT_EQ(std::get<FileFailure>(result).code, FileError::fileReadCorruptFile);
  EXPECT_TRUE(fs::is_empty(outside));
  // Where "../evil" would have come out, right beside the destination.
  EXPECT_FALSE(fs::exists(folder.at("d/evil")));
  // The absolute name lands inside the destination.
  EXPECT_TRUE(fs::exists(folder.at("d/dest") + outside + "/evil"));
}

TEST_F(UnpackTest, ATarNeverGivesItsOwnersNorSetIdBits) {
  // 06777 is the set-user and set-group bits on top of 0777, and 4321 is an owner other than the
  // user running the test.
  platform::testing::writeArchive(folder.at("x.tar"), ArchiveFormat::tar,
                                  {{"X.app/Contents/MacOS/X", Kind::file, "x", 06777, 4321},
                                   {"X.app/Contents/Info.plist", Kind::file, "p", 0666, 4321}});
  ASSERT_TRUE(std::holds_alternative<std::vector<ItemPath>>(
      unpack(folder.at("x.tar"), UpdateRoute::Archive::tar, folder.at("dest"))));
  // The mask can be read only by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (const auto& [name, mode] : {std::pair{"MacOS/X", 0777}, {"Info.plist", 0666}}) {
    struct stat status {};
    ASSERT_EQ(::lstat(folder.at(std::string("dest/X.app/Contents/") + name).c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, ::geteuid()) << name;
    // The archive's mode with the mask taken off: under a mask of 022, 0777 becomes 0755 and 0666
    // becomes 0644. The set-id bits are gone in either case.
    EXPECT_EQ(status.st_mode & 07777, static_cast<mode_t>(mode) & ~mask) << name;
  }
}

TEST_F(UnpackTest, ADiskImageIsAttachedCopiedFromAndDetached) {
  platform::testing::writeArchive(folder.at("x.dmg"), ArchiveFormat::tar,
                                  {{"X.app/Contents/Info.plist", Kind::file, "p"},
                                   {"Applications", Kind::link, "/Applications"}});
  const auto result = unpack(folder.at("x.dmg"), UpdateRoute::Archive::dmg, folder.at("w/dest"));
  EXPECT_EQ(std::get<std::vector<ItemPath>>(result), paths({"w/dest/X.app"}));
  EXPECT_EQ(contentsOf(folder.at("w/dest/X.app/Contents/Info.plist")), "p");
  // Looks at the entry without following it, since a link left behind would otherwise count as
  // missing when its target is missing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder.at("w/dest/Applications"))));

  const auto runs = recording.runs("hdiutil");
  ASSERT_EQ(runs.size(), 2u);
  // The mount folder's name is new each time, so it is taken from the recorded arguments, where it
  // is the seventh. The count is checked first so that the index is valid.
  ASSERT_EQ(runs[0].size(), 8u);
  const std::string mount = runs[0][6];
  // The image is mounted next to the destination, in w, not inside it. The name ends in eight hex
  // digits in upper case.
  const std::string prefix = folder.at("w/mount-");
  ASSERT_TRUE(mount.starts_with(prefix)) << mount;
  const std::string suffix = mount.substr(prefix.size());
  EXPECT_EQ(suffix.size(), 8u);
  EXPECT_EQ(suffix.find_first_not_of("0123456789ABCDEF"), std::string::npos) << suffix;
  EXPECT_EQ(runs[0],
            (std::vector<std::string>{"attach", "-nobrowse", "-readonly", "-noautoopen",
                                      "-noverify", "-mountpoint", mount, folder.at("x.dmg")}));
  // The detach names the same folder as the attach, and it is forced so that a file still open
  // cannot keep the image mounted.
  EXPECT_EQ(runs[1], (std::vector<std::string>{"detach", mount, "-force"}));
  // The folder itself is still there, as is_empty would throw on a missing one, but nothing of the
  // image shows in it any more.
  EXPECT_TRUE(fs::is_empty(mount));
}

TEST_F(UnpackTest, ADiskImageWithTwoAppsOrNoneGivesWhatTheDestinationHolds) {
  platform::testing::writeArchive(folder.at("two.dmg"), ArchiveFormat::tar,
                                  {{"B.app/Contents/Info.plist", Kind::file, "b"},
                                   {"A.app/Contents/Info.plist", Kind::file, "a"}});
  EXPECT_EQ(std::get<std::vector<ItemPath>>(
                unpack(folder.at("two.dmg"), UpdateRoute::Archive::dmg, folder.at("w/dest"))),
            paths({"w/dest/A.app", "w/dest/B.app"}));
  // One copy for each app in the image, not one for the whole image.
  EXPECT_EQ(recording.runs("ditto").size(), 2u);

  platform::testing::writeArchive(folder.at("none.dmg"), ArchiveFormat::tar,
                                  {{"readme.txt", Kind::file, "r"}});
  // An image without an app adds nothing, and the answer is a list of what the destination holds.
  // Both apps of the first image are still there, so both come back.
  EXPECT_EQ(std::get<std::vector<ItemPath>>(
                unpack(folder.at("none.dmg"), UpdateRoute::Archive::dmg, folder.at("w/dest"))),
            paths({"w/dest/A.app", "w/dest/B.app"}));
  // An attach and a detach for each of the two images, so the one without apps was detached as
  // well.
  EXPECT_EQ(recording.runs("hdiutil").size(), 4u);
}

TEST_F(UnpackTest, AFailedCopyIsFollowedByTheDetach) {
  platform::testing::writeArchive(folder.at("x.dmg"), ArchiveFormat::tar,
                                  {{"X.app/Contents/Info.plist", Kind::file, "p"}});
  // Only ditto fails. The recording hdiutil stays in place, so both of its runs are still seen.
  recording.replace("ditto", "exit 1\n");
  EXPECT_EQ(std::get<FileFailure>(
                unpack(folder.at("x.dmg"), UpdateRoute::Archive::dmg, folder.at("w/dest"))),
            FileFailure::of(FileError::fileReadCorruptFile));
  const auto runs = recording.runs("hdiutil");
  // Without the detach after a failed copy the image would stay mounted, so the second run matters
  // as much as the failure that is reported.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].front(), "detach");
}

TEST_F(UnpackTest, AToolPastItsTimeIsStoppedAndAFailingOneIsACorruptFile) {
  platform::testing::writeArchive(folder.at("x.zip"), ArchiveFormat::zip,
                                  {{"X.app/Contents/Info.plist", Kind::file, "p"}});
  // With exec the process started is the sleep itself, so stopping it leaves no child behind that
  // runs on.
  recording.replace("ditto", "exec sleep 30\n");
  const auto started = base::BootClock::now();
  EXPECT_TRUE(std::holds_alternative<UpdateTimeout>(
      unpack(folder.at("x.zip"), UpdateRoute::Archive::zip, folder.at("dest"), 1)));
  // The limit is 1 second and the tool would take 30, so ending within 10 shows that it was
  // stopped, with room for a slow machine.
  EXPECT_LT(base::BootClock::now() - started, std::chrono::seconds(10));

  // A tool that ran and ended with an error speaks for a bad archive, not for a timeout, so the
  // caller gets a different answer.
  recording.replace("ditto", "exit 2\n");
  EXPECT_EQ(std::get<FileFailure>(
                unpack(folder.at("x.zip"), UpdateRoute::Archive::zip, folder.at("dest"))),
            FileFailure::of(FileError::fileReadCorruptFile));
  // A tool the table does not map runs nothing, as one that does not start.
  const UnpackPlace none{DiskFileSystem::host(), "/", platform::MacTools(folder.at("no-tools"))};
  // Nothing was unpacked and nothing was waited for, yet the answer is the timeout and not the
  // corrupt file, since no tool ever judged the archive.
  EXPECT_TRUE(std::holds_alternative<UpdateTimeout>(
      LiveUpdateDoor::unpack(none, ItemPath(folder.at("x.zip")), UpdateRoute::Archive::zip,
                             ItemPath(folder.at("d")), 5, {})));
}

// A door on the host's disk, with the test's tools, a folder Trash and no Homebrew.
class LiveDoorTest : public ::testing::Test {
 protected:
  // The Mac folder is "/", so a path means the same to the door as to the test's own checks.
  // Without an argument there is no Homebrew, and the opener opens nothing.
  UpdateDoor makeDoor(std::optional<ItemPath> brew = std::nullopt) {
    const auto disk = DiskFileSystem::host();
    const Roots roots = Roots::live("/root", folder.path(), {});
    return LiveUpdateDoor::make(
        std::make_shared<FolderTrash>(disk, ItemPath(folder.at("bin"))),
        BundleReader{.fs = disk, .signatures = nullptr, .roots = roots},
        LiveUpdateDoor::openNothing, std::move(brew), 5, 60,
        {.disk = {.fileSystem = disk, .roots = roots, .user = 0},
         .choice = {.kind = platform::MacChoice::Kind::mounted, .folder = "/", .user = "root"}},
        {}, {.tools = recording.tools()});
  }

  TemporaryFolder folder;
  RecordingTools recording{folder};
};

// The answer is the tool's exit status: 0 accepts the app and anything else does not.
TEST_F(LiveDoorTest, GatekeeperIsTheAssessmentOfTheStandIn) {
  const UpdateDoor door = makeDoor();
  const ItemPath app(folder.at("X.app"));
  folder.folder("X.app");
  struct Case {
    std::string script;
    bool answer;
  };
  for (const Case& c : {Case{"exit 0\n", true}, Case{"exit 3\n", false}}) {
    // The script writes its arguments with ">", so the file holds the last run only and each round
    // is checked by itself.
    recording.replace("spctl",
                      "printf '%s\\n' \"$@\" > " + folder.at("spctl-args") + "\n" + c.script);
    EXPECT_EQ(door.gatekeeper(app, {}), c.answer);
    EXPECT_EQ(linesOf(folder.at("spctl-args")),
              (std::vector<std::string>{"--assess", "--type", "execute", app.string()}));
  }
  // An assessment that cannot start must not count as a yes.
  fs::remove(folder.at("tools/spctl"));
  EXPECT_FALSE(door.gatekeeper(app, {}));
}

TEST_F(LiveDoorTest, BrewRunsOnlyWithAPathAndWithHomebrewsEnvironment) {
  const auto started = base::BootClock::now();
  // Without a path to brew nothing is started: the answer is empty and comes at once, although the
  // call allows 600 seconds.
  EXPECT_EQ(makeDoor().brew({"upgrade", "--cask", "x", "--yes"}, 600, {}), std::nullopt);
  EXPECT_LT(base::BootClock::now() - started, std::chrono::seconds(1));

  // This brew prints its environment, so the output shows which variables the door set for it.
  writeScript(folder.at("brew"), "env\n");
  const auto answer =
      makeDoor(ItemPath(folder.at("brew"))).brew({"upgrade", "--cask", "x", "--yes"}, 30, {});
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 0);
  EXPECT_NE(answer->out.find("HOMEBREW_NO_ANALYTICS=1"), std::string::npos);
  EXPECT_NE(answer->out.find("HOMEBREW_NO_ENV_HINTS=1"), std::string::npos);
  // The door leaves this variable unset, so Homebrew may still refresh its own list before an
  // upgrade.
  EXPECT_EQ(answer->out.find("HOMEBREW_NO_AUTO_UPDATE"), std::string::npos);
}

TEST_F(LiveDoorTest, DiskOperationsStayOnTheAppsVolumeAndNeverReplace) {
  const UpdateDoor door = makeDoor();
  folder.file("Applications/X.app/Contents/Info.plist", "p");
  folder.file("other", "keep");
  const ItemPath app(folder.at("Applications/X.app"));

  // No value would mean that the space could not be read, which is not the same as a disk with 0
  // bytes free.
  EXPECT_TRUE(door.freeSpace(app).has_value());
  EXPECT_GE(*door.freeSpace(app), 0);
  EXPECT_EQ(door.bytes(ItemPath(folder.at("missing"))), std::nullopt);
  EXPECT_EQ(door.bytes(ItemPath(folder.at("other"))), base::bytesOf("keep"));

  // The work folder must be on the app's volume, because a rename into place works only within one
  // volume. Equal st_dev values show that it is, and 0700 keeps other users out of it.
  const auto work = std::get<ItemPath>(door.workFolder(app));
  EXPECT_TRUE(work.isInside(ItemPath(folder.path()))) << work.string();
  EXPECT_TRUE(fs::is_empty(work.string()));
  struct stat workStatus {
  }, appStatus{};
  ASSERT_EQ(::stat(work.string().c_str(), &workStatus), 0);
  ASSERT_EQ(::stat(app.string().c_str(), &appStatus), 0);
  EXPECT_EQ(workStatus.st_dev, appStatus.st_dev);
  EXPECT_EQ(workStatus.st_mode & 07777, 0700u);
  // Each call makes a folder of its own, so two updates cannot mix their files.
  EXPECT_NE(std::get<ItemPath>(door.workFolder(app)), work);

  // move gives back a failure or nothing, so a value here means that it refused. The target
  // exists, and both it and the app must be left as they were.
  EXPECT_TRUE(door.move(app, ItemPath(folder.at("other"))).has_value());
  EXPECT_EQ(contentsOf(folder.at("other")), "keep");
  EXPECT_TRUE(fs::exists(app.string()));
  fs::create_symlink(app.string(), folder.at("Link.app"));
  // A link is refused as the source even though it points to a real app and the target name is
  // free.
  EXPECT_TRUE(door.move(ItemPath(folder.at("Link.app")), ItemPath(folder.at("Moved.app"))));
  // Reading through the link is refused as well, so a link cannot stand in for an app.
  EXPECT_EQ(door.read(ItemPath(folder.at("Link.app"))), std::nullopt);
  // No value means success. The name is still free, since the refused link above left nothing
  // there.
  EXPECT_EQ(door.move(app, ItemPath(folder.at("Moved.app"))), std::nullopt);
  EXPECT_EQ(contentsOf(folder.at("Moved.app/Contents/Info.plist")), "p");
}

// An update of X.app from 1.0 to 2.0 on a Mac folder, the archive served over HTTPS.
class LiveUpdateEndToEnd : public ::testing::Test {
 protected:
  // The key has to be in place before the app is laid out, because layOutSigned writes its public
  // half into the Info.plist.
  LiveUpdateEndToEnd() {
    mac.folder("Users/ann/.Trash");
    mac.folder("private/tmp");
    mac.folder("Applications");
    const auto key = base::Ed25519PrivateKey::generate();
    edKey_ = *key;
    layOutSigned(mac.at("Applications/X.app"), "1.0", "1", "ABCDE12345");
  }

  // X.app of `version` signed by `team`, with the update key in its Info.plist.
  void layOutSigned(const std::string& bundle, const std::string& version, const std::string& build,
                    const std::string& team) const {
    // The plain bundle comes first, then the Info.plist with the update key, and the signature
    // last: it covers the plist, so a later change would break it.
    testing::layOutApp(bundle, "com.maker.x", version, build);
    const base::Ed25519PublicKey publicKey = *edKey_.publicKey();
    const base::PlistDictionary info{
        {"CFBundleExecutable", "X"},
        {"CFBundleIdentifier", "com.maker.x"},
        {"CFBundleName", "X"},
        {"CFBundlePackageType", "APPL"},
        {"CFBundleShortVersionString", version},
        {"CFBundleVersion", build},
        {"SUPublicEDKey", base::base64(base::Bytes(publicKey.raw.begin(), publicKey.raw.end()))},
    };
    testing::writeText(bundle + "/Contents/Info.plist", *base::xmlPlist(info));
    // The certificate comes from the same test teams whose anchors the reader and the door trust,
    // so the signature of any team made here holds and only the team's name differs.
    const auto leaf = teams.leaf(team);
    testing::signApp(bundle, &leaf, team);
  }

  // The zip of X.app 2.0 signed by `team`, served at `/X.zip`; the finding that offers it.
  UpdateFinding offer(const std::string& team) {
    // Built in a folder named after the team, outside the Mac, so the installed app is not
    // touched.
    const std::string built = work.at(team + "/X.app");
    layOutSigned(built, "2.0", "2", team);
    platform::testing::writeArchive(work.at(team + ".zip"), ArchiveFormat::zip,
                                    platform::testing::treeEntries(built, "X.app"));
    // The same bytes are served, measured and signed. If the archive were written again after
    // this, its size and signature would no longer fit.
    const base::Bytes zip = base::bytesOf(contentsOf(work.at(team + ".zip")));
    server.answer("/X.zip", {.status = 200, .body = std::string(zip.begin(), zip.end())});
    AppcastItem item{.version = "2",
                     .shortVersion = "2.0",
                     .size = static_cast<std::int64_t>(zip.size()),
                     .url = server.url("/X.zip"),
                     .edSignature = base::base64(*base::signEd25519(edKey_, zip))};
    // The finding starts from the app that is installed now, so an app must be in place before
    // anything is offered.
    return UpdateFinding::make(*reader().read(appPath), UpdateFinding::Source::feed, "2.0",
                               std::nullopt, std::nullopt, item.size, std::nullopt,
                               UpdateRoute::Install{item});
  }

  // Trusts the test's own anchors, so bundles signed by its teams pass the same checks as real
  // ones.
  BundleReader reader() const {
    return {.fs = disk.fileSystem,
            .signatures = std::make_shared<CodeSignatures>(disk.fileSystem, teams.anchors()),
            .roots = disk.roots};
  }

  UpdateDoor door() {
    teams.writeAnchors(work.at("roots.pem"));
    writeScript(work.at("tools/spctl"), std::string("exec ") + TARVIK_TOOL_FOLDER +
                                            "/spctl --anchors " + work.at("roots.pem") +
                                            " \"$@\"\n");
    fs::create_symlink(std::string(TARVIK_TOOL_FOLDER) + "/ditto", work.at("tools/ditto"));
    // No app is opened and no Homebrew is given. The server's own root certificate is handed over
    // so that the download from it passes the TLS check.
    return LiveUpdateDoor::make(
        trash, reader(), [](const base::Url&, std::stop_token) { return false; }, std::nullopt, 10,
        60, {.disk = disk, .choice = choice}, teams.anchors(),
        {.tools = platform::MacTools(work.at("tools")), .trustedRoots = server.rootsFile()});
  }

  // Reads the bundle from the disk again at each call, so it shows what a swap has just put there.
  std::string installedBuild() const { return *reader().read(appPath)->build; }

  // The order of the members matters: the choice needs the Mac folder's path, the disk needs the
  // choice, and the Trash needs the disk.
  const testing::TestTeams teams;
  TemporaryFolder mac;
  TemporaryFolder work;
  platform::testing::LoopbackHttpServer server{
      platform::testing::LoopbackHttpServer::Transport::tls};
  platform::MacChoice choice{
      .kind = platform::MacChoice::Kind::mounted, .folder = mac.path(), .user = "ann"};
  MacDisk disk = *openMacDisk(choice);
  std::shared_ptr<Trash> trash =
      std::make_shared<FolderTrash>(disk.fileSystem, ItemPath("/Users/ann/.Trash"));
  ItemPath appPath{"/Applications/X.app"};

 private:
  base::Ed25519PrivateKey edKey_;
};

TEST_F(LiveUpdateEndToEnd, TheSameTeamsUpdateGoesInAndPutBackBringsTheOldOneBack) {
  // Kept from before the update, to show later that the old bundle came back byte for byte.
  const std::string oldInfo = contentsOf(mac.at("Applications/X.app/Contents/Info.plist"));
  const UpdateFinding finding = offer("ABCDE12345");
  const UpdateDoor live = door();

  // The steps on the way are ignored; the test judges the outcome and the files.
  const auto outcomes =
      UpdateRun::run({finding}, live, [](const ItemPath&, const UpdateStep&) {}, {});
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].step, UpdateStep::Updated{"2.0"});
  ASSERT_TRUE(outcomes[0].swap.has_value());
  // Build "2" is the offered one; the app laid out at the start had "1".
  EXPECT_EQ(installedBuild(), "2");
  // The old app goes to the user's Trash and the outcome remembers where, which is what putBack
  // needs to find it again.
  EXPECT_EQ(outcomes[0].swap->old, ItemPath("/Users/ann/.Trash/X.app"));
  EXPECT_EQ(contentsOf(mac.at("Users/ann/.Trash/X.app/Contents/Info.plist")), oldInfo);

  // Gives the apps that were put back, so the list also shows that the one update was undone.
  EXPECT_EQ(UpdateRun::putBack(outcomes, live), std::vector<ItemPath>{appPath});
  EXPECT_EQ(contentsOf(mac.at("Applications/X.app/Contents/Info.plist")), oldInfo);
}

TEST_F(LiveUpdateEndToEnd, AnotherTeamsBuildIsRefusedAndTheAppStays) {
  const std::string oldInfo = contentsOf(mac.at("Applications/X.app/Contents/Info.plist"));
  // The update key is the same as in the installed app, so the archive's own signature holds. Only
  // the team that signed the code differs, and that alone must be enough to refuse it.
  const UpdateFinding finding = offer("FGHIJ67890");

  const auto outcomes =
      UpdateRun::run({finding}, door(), [](const ItemPath&, const UpdateStep&) {}, {});
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].step, UpdateStep::Failed{UpdateFailure::Signature{}});
  EXPECT_EQ(contentsOf(mac.at("Applications/X.app/Contents/Info.plist")), oldInfo);
  // Nothing is left in the Trash, so the refusal did not cost the user the installed app.
  EXPECT_TRUE(fs::is_empty(mac.at("Users/ann/.Trash")));
}

}  // namespace
}  // namespace rimvale::live_door
