// Where Tarvik keeps its state for a Mac: the demo Mac's own data folder while every folder on
// its way is a real folder of this user that can be written, else this computer's folder for
// that Mac, which a mounted Mac always uses; why it is not on the Mac; the copy of what the Mac
// kept before, taken once; one folder for each Mac (laid out anew at one path, or a clone with
// the same UUID, is another Mac) and the same folder for one Mac however it is mounted; and no
// folder on the way that is a link or another user's.

#include "Tarvik/live/mac_state_place.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "Tarvik/live/host_data_folder.h"
#include "base/digest.h"
#include "platform/testing/loop_volume.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using Kind = platform::MacChoice::Kind;
using Problem = MacFolderProblem::Kind;
using Refused = platform::OwnFolderProblem::Kind;
using platform::testing::LoopVolume;
using platform::testing::TemporaryFolder;

constexpr uid_t kSomeoneElse = 65534;
constexpr std::string_view kData = "mac/Users/fixture/Library/Application Support/id";

class MacStatePlaceTest : public ::testing::Test {
 protected:
  void SetUp() override { temporary.folder("mac/Users/fixture/Library"); }

  platform::MacChoice mac(Kind kind, std::string user = "fixture",
                          std::string_view at = "mac") const {
    return {.kind = kind, .folder = temporary.at(at), .user = std::move(user)};
  }
  std::string data() const { return temporary.at(kData); }
  std::string macs() const { return temporary.at("home/tarvik/macs"); }
  OwnPlace macsPlace() const { return {.home = temporary.at("home"), .below = "tarvik/macs"}; }
  StatePlace placeOf(Kind kind) const { return chooseStatePlace(mac(kind), data(), macsPlace()); }
  // The state folder of the mounted Mac at `at` (below the temporary folder), opened.
  std::optional<HostDataFolder> stateOf(std::string_view at, StatePlace* chosen = nullptr) const {
    const platform::MacChoice mounted = mac(Kind::mounted, "fixture", at);
    const std::string dataFolder = mounted.folder + "/Users/fixture/Library/Application Support/id";
    const StatePlace place = chooseStatePlace(mounted, dataFolder, macsPlace());
    if (chosen) *chosen = place;
    auto opened = openStateFolder(place, mounted, dataFolder);
    auto* state = std::get_if<StateFolder>(&opened);
    if (!state) return std::nullopt;
    return HostDataFolder(std::move(*state));
  }
  // The settings the state folder of the Mac at `at` holds; "none" when it holds none.
  std::string settingsOf(std::string_view at) const {
    auto state = stateOf(at);
    if (!state) return "no state folder";
    const DataFolder::Read read = state->read("settings.json");
    return read.status == DataFolder::Read::Status::found ? read.bytes : "none";
  }
  void saveSettings(std::string_view at, std::string_view settings) const {
    auto state = stateOf(at);
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->write("settings.json", settings));
  }
  std::size_t stateFolders() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(macs())) ++count;
    return count;
  }

  TemporaryFolder temporary;
};

TEST_F(MacStatePlaceTest, TheDemoMacKeepsItsStateInItsOwnDataFolder) {
  const StatePlace place = placeOf(Kind::demo);
  EXPECT_TRUE(place.onMac);
  EXPECT_EQ(place.folder, data());
  EXPECT_EQ(place.problem, std::nullopt);
}

TEST_F(MacStatePlaceTest, AMountedMacKeepsItsStateOnThisComputerPerFolderAndUser) {
  temporary.folder("mac/Users/ann");
  const StatePlace place = placeOf(Kind::mounted);
  EXPECT_FALSE(place.onMac);
  EXPECT_TRUE(place.folder.starts_with(macs() + "/")) << place.folder;
  EXPECT_EQ(place.problem, std::nullopt);
  EXPECT_EQ(placeOf(Kind::mounted).folder, place.folder);
  EXPECT_NE(chooseStatePlace(mac(Kind::mounted, "ann"), data(), macsPlace()).folder, place.folder);
}

TEST_F(MacStatePlaceTest, AFolderOnTheWayThatCannotBeUsedSendsTheStateHereAndSaysWhy) {
  const struct {
    std::string_view name;
    std::string_view place;  // below "mac/Users/fixture/Library"
    std::string_view made;   // "link" or "file"
  } cases[] = {
      {"Library a link", "", "link"},
      {"Application Support a link", "/Application Support", "link"},
      {"the bundle folder a link", "/Application Support/id", "link"},
      {"Application Support a file", "/Application Support", "file"},
  };
  for (const auto& [name, below, made] : cases) {
    SCOPED_TRACE(name);
    const std::string relative = "mac/Users/fixture/Library" + std::string(below);
    std::filesystem::remove_all(temporary.at("mac/Users/fixture/Library"));
    temporary.folder("mac/Users/fixture/Library");
    std::filesystem::remove_all(temporary.at(relative));
    if (made == "link") {
      temporary.folder("outside");
      temporary.link(relative, temporary.at("outside"));
    } else {
      temporary.file(relative, "a file");
    }
    const MacFolderProblem why{made == "link" ? Problem::link : Problem::notFolder,
                               temporary.at(relative)};
    for (const Kind kind : {Kind::demo, Kind::mounted}) {
      const StatePlace place = placeOf(kind);
      EXPECT_FALSE(place.onMac);
      EXPECT_TRUE(place.folder.starts_with(macs() + "/"));
      EXPECT_EQ(place.problem, why);
    }
  }
}

TEST_F(MacStatePlaceTest, AnotherUsersFolderOnTheWayIsNotWrittenIntoAndSaidSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  const std::string library = temporary.at("mac/Users/fixture/Library");
  ASSERT_EQ(::chown(library.c_str(), kSomeoneElse, kSomeoneElse), 0);
  const MacFolderProblem why{Problem::otherUser, library};
  const StatePlace demo = placeOf(Kind::demo);
  EXPECT_FALSE(demo.onMac);
  EXPECT_EQ(demo.problem, why);
  // A mounted Mac's folders are its own users': said as well, for the window to show.
  EXPECT_EQ(placeOf(Kind::mounted).problem, why);
}

// On every Mac /Users is root's: above the user's home root's folders are as good as the
// user's own; the home and what is below it must be the user's.
TEST_F(MacStatePlaceTest, RootsFoldersAboveTheHomeAreThoseOfAnyMac) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders away";
  constexpr uid_t kRoot = 0;
  constexpr uid_t kThird = 65533;
  const struct {
    uid_t users;                              // the owner of mac/Users
    uid_t home;                               // of mac/Users/fixture
    std::optional<std::string_view> refused;  // the folder that is not the user's
  } cases[] = {
      {kRoot, kSomeoneElse, std::nullopt},
      {kThird, kSomeoneElse, "mac/Users"},
      {kRoot, kRoot, "mac/Users/fixture"},
  };
  for (std::size_t at = 0; at < std::size(cases); ++at) {
    const auto& [users, home, refused] = cases[at];
    SCOPED_TRACE(at);
    std::filesystem::remove_all(temporary.at("mac"));
    temporary.folder("mac/Users/fixture/Library/Application Support");
    // Every folder the user's, the Mac's and the test's, but those the case gives away.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary.path()))
      ASSERT_EQ(::lchown(entry.path().c_str(), kSomeoneElse, kSomeoneElse), 0);
    ASSERT_EQ(::chown(temporary.path().c_str(), kSomeoneElse, kSomeoneElse), 0);
    ASSERT_EQ(::chown(temporary.at("mac/Users").c_str(), users, users), 0);
    ASSERT_EQ(::chown(temporary.at("mac/Users/fixture").c_str(), home, home), 0);
    const std::optional<MacFolderProblem> why =
        refused ? std::optional(MacFolderProblem{Problem::otherUser, temporary.at(*refused)})
                : std::nullopt;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(kSomeoneElse) != 0 || ::setuid(kSomeoneElse) != 0) ::_exit(100);
      const StatePlace demo = placeOf(Kind::demo);
      const bool right =
          demo.problem == why && demo.onMac == !refused && placeOf(Kind::mounted).problem == why;
      ::_exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

TEST_F(MacStatePlaceTest, TheFirstOpenHereCopiesWhatTheMacKeptAndLeavesItThere) {
  temporary.file(std::string(kData) + "/settings.json", R"({"onboarded":true})");
  temporary.file(std::string(kData) + "/trusted.json", "sealed");
  temporary.file(std::string(kData) + "/Held/x/record.json", "{}");
  const StatePlace place = placeOf(Kind::mounted);
  auto state = openStateFolder(place, mac(Kind::mounted), data());
  ASSERT_TRUE(std::holds_alternative<StateFolder>(state));
  HostDataFolder folder(std::move(std::get<StateFolder>(state)));
  EXPECT_EQ(folder.read("settings.json").bytes, R"({"onboarded":true})");
  EXPECT_EQ(folder.read("trusted.json").bytes, "sealed");
  EXPECT_FALSE(std::filesystem::exists(place.folder + "/Held"));
  EXPECT_EQ(temporary.contents(std::string(kData) + "/settings.json"), R"({"onboarded":true})");

  // Once the state is kept here, the Mac's old files are not read again.
  temporary.file(std::string(kData) + "/settings.json", "{}");
  auto again = openStateFolder(place, mac(Kind::mounted), data());
  ASSERT_TRUE(std::holds_alternative<StateFolder>(again));
  EXPECT_EQ(HostDataFolder(std::move(std::get<StateFolder>(again))).read("settings.json").bytes,
            R"({"onboarded":true})");
}

TEST_F(MacStatePlaceTest, AnOldDataFolderBehindALinkIsNotCopied) {
  temporary.file("outside/id/settings.json", "theirs");
  temporary.link("mac/Users/fixture/Library/Application Support", temporary.at("outside"));
  const StatePlace place = placeOf(Kind::mounted);
  auto state = openStateFolder(place, mac(Kind::mounted), data());
  ASSERT_TRUE(std::holds_alternative<StateFolder>(state));
  EXPECT_EQ(HostDataFolder(std::move(std::get<StateFolder>(state))).read("settings.json").status,
            DataFolder::Read::Status::missing);
}

TEST_F(MacStatePlaceTest, TwoMacsLaidOutInTurnAtOnePathKeepTwoStates) {
  saveSettings("mac", "first");
  std::filesystem::rename(temporary.at("mac"), temporary.at("first-aside"));
  temporary.folder("mac/Users/fixture/Library");
  EXPECT_EQ(settingsOf("mac"), "none");
  saveSettings("mac", "second");
  std::filesystem::rename(temporary.at("mac"), temporary.at("second-aside"));
  std::filesystem::rename(temporary.at("first-aside"), temporary.at("mac"));
  EXPECT_EQ(settingsOf("mac"), "first");
  std::filesystem::rename(temporary.at("mac"), temporary.at("first-aside"));
  std::filesystem::rename(temporary.at("second-aside"), temporary.at("mac"));
  EXPECT_EQ(settingsOf("mac"), "second");
  EXPECT_EQ(stateFolders(), 2u);
}

TEST_F(MacStatePlaceTest, AFolderKeptBeforeMacsWereRecordedIsTheFirstMacsFromThenOn) {
  StatePlace first;
  saveSettings("mac", "kept before");
  ASSERT_TRUE(stateOf("mac", &first));
  std::filesystem::remove(first.folder + "/" + std::string(kMacRecordFile));
  EXPECT_EQ(settingsOf("mac"), "kept before");
  EXPECT_TRUE(std::filesystem::exists(first.folder + "/" + std::string(kMacRecordFile)));
  std::filesystem::rename(temporary.at("mac"), temporary.at("aside"));
  temporary.folder("mac/Users/fixture");
  EXPECT_EQ(settingsOf("mac"), "none");
}

TEST_F(MacStatePlaceTest, AFolderOnTheWayHereThatIsALinkOrAnotherUsersIsRefused) {
  const std::string key = std::filesystem::path(placeOf(Kind::mounted).folder).filename().string();
  const struct {
    std::string_view name;
    std::string_view folder;  // below "home"
    std::string_view made;    // "link" or "given away"
  } cases[] = {
      {"the program's data folder a link", "tarvik", "link"},
      {"the folder for Macs a link", "tarvik/macs", "link"},
      {"the Mac's folder a link", "tarvik/macs/KEY", "link"},
      {"the program's data folder another's", "tarvik", "given away"},
      {"the Mac's folder another's", "tarvik/macs/KEY", "given away"},
  };
  for (const auto& [name, folder, made] : cases) {
    SCOPED_TRACE(name);
    std::string relative = "home/" + std::string(folder);
    if (relative.ends_with("KEY")) relative.replace(relative.size() - 3, 3, key);
    std::filesystem::remove_all(temporary.at("home"));
    std::filesystem::remove_all(temporary.at("root-only"));
    temporary.folder("home/tarvik/macs/" + key);
    temporary.folder("root-only");
    if (made == "link") {
      std::filesystem::remove_all(temporary.at(relative));
      temporary.link(relative, temporary.at("root-only"));
    } else if (::geteuid() != 0 ||
               ::chown(temporary.at(relative).c_str(), kSomeoneElse, kSomeoneElse) != 0) {
      continue;  // only root gives a folder away
    }
    const platform::OwnFolderProblem why{made == "link" ? Refused::link : Refused::otherUser,
                                         temporary.at(relative)};
    const StatePlace place = placeOf(Kind::mounted);
    EXPECT_EQ(place.refused, why);
    const auto opened = openStateFolder(place, mac(Kind::mounted), data());
    ASSERT_TRUE(std::holds_alternative<platform::OwnFolderProblem>(opened));
    EXPECT_EQ(std::get<platform::OwnFolderProblem>(opened), why);
    EXPECT_TRUE(std::filesystem::is_empty(temporary.at("root-only")));
  }
}

// The test's own volumes, each an image of the folder "contents" that the test lays out.
class MountedMacStateTest : public MacStatePlaceTest {
 protected:
  // A volume of a Mac laid out now, with the file-system UUID `uuid` and its folders born at
  // `bornAt`; null, with `skipped` saying why, when it cannot be made.
  std::unique_ptr<LoopVolume> volumeOf(std::string_view uuid, std::int64_t bornAt = 1'700'000'000) {
    std::filesystem::remove_all(temporary.at("contents"));
    temporary.folder("contents/Users/fixture/Library");
    auto made =
        LoopVolume::make(temporary.at("contents"), std::string(uuid), temporary.path(), bornAt);
    if (auto* why = std::get_if<std::string>(&made)) {
      skipped = *why;
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<LoopVolume>>(made));
  }
  // Mounts the volume at `at`, made first.
  bool mount(LoopVolume& volume, std::string_view at) {
    temporary.folder(at);
    return volume.mountAt(temporary.at(at));
  }

  std::string skipped;
};

constexpr std::string_view kUuid = "0e5a4c2d-6b1f-4f3e-9d8c-7a6b5c4d3e2f";

TEST_F(MountedMacStateTest, AVolumeMountedTwiceBoundAndMirroredHasOneStateFolder) {
  auto volume = volumeOf(kUuid);
  if (!volume) GTEST_SKIP() << skipped;
  ASSERT_TRUE(mount(*volume, "first"));
  ASSERT_TRUE(mount(*volume, "second"));
  temporary.folder("bound");
  ASSERT_TRUE(volume->bindAt(temporary.at("first"), temporary.at("bound")));
  saveSettings("first", "on the volume");
  EXPECT_EQ(settingsOf("second"), "on the volume");
  EXPECT_EQ(settingsOf("bound"), "on the volume");
  temporary.folder("mirror");
  if (volume->mirrorAt(temporary.at("first"), temporary.at("mirror"))) {
    EXPECT_EQ(settingsOf("mirror"), "on the volume");
  } else {
    std::cout << "[   NOTE   ] no bindfs or /dev/fuse: the mirror is left out\n";
  }
  EXPECT_EQ(stateFolders(), 1u);
}

TEST_F(MountedMacStateTest, TwoImagesWithOneUuidAreTwoMacs) {
  auto first = volumeOf(kUuid);
  if (!first) GTEST_SKIP() << skipped;
  ASSERT_TRUE(mount(*first, "first"));
  saveSettings("first", "the first");
  // Another Mac, laid out later, given the same UUID: a cloned image whose Mac was laid out anew.
  auto second = volumeOf(kUuid, 1'700'000'100);
  ASSERT_TRUE(second) << skipped;
  ASSERT_TRUE(mount(*second, "second"));
  EXPECT_EQ(settingsOf("second"), "none");
  saveSettings("second", "the second");
  EXPECT_EQ(settingsOf("first"), "the first");
  EXPECT_EQ(settingsOf("second"), "the second");
  EXPECT_EQ(stateFolders(), 2u);
}

TEST_F(MountedMacStateTest, AFolderAnOlderTarvikNamedByThePathIsFoundAgain) {
  auto volume = volumeOf(kUuid);
  if (!volume) GTEST_SKIP() << skipped;
  ASSERT_TRUE(mount(*volume, "mac"));
  // Where a Tarvik that named a volume without by-uuid links by its path kept its state.
  const std::string former =
      base::sha256Hex("path " + temporary.at("mac") + "\nfixture").substr(0, 32);
  temporary.file("home/tarvik/macs/" + former + "/settings.json", "kept by path");
  EXPECT_EQ(settingsOf("mac"), "kept by path");
  // Taken as this Mac's from then on, and found through another mount too.
  ASSERT_TRUE(mount(*volume, "elsewhere"));
  EXPECT_EQ(settingsOf("elsewhere"), "kept by path");
  EXPECT_EQ(stateFolders(), 1u);
}

}  // namespace
}  // namespace tarvik
