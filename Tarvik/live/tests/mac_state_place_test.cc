// Where Tarvik keeps its state for a Mac: the demo Mac's own data folder while every folder on
// its way is a real folder of this user that can be written, else this computer's folder for
// that Mac, which a mounted Mac always uses; the one line that says why; and the copy of what
// the Mac kept before, taken once.

#include "Tarvik/live/mac_state_place.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Tarvik/live/host_data_folder.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using Kind = platform::MacChoice::Kind;
using platform::testing::TemporaryFolder;

constexpr uid_t kSomeoneElse = 65534;
constexpr std::string_view kData = "mac/Users/fixture/Library/Application Support/id";

class MacStatePlaceTest : public ::testing::Test {
 protected:
  void SetUp() override { temporary.folder("mac/Users/fixture/Library"); }

  platform::MacChoice mac(Kind kind, std::string user = "fixture") const {
    return {.kind = kind, .folder = temporary.at("mac"), .user = std::move(user)};
  }
  std::string data() const { return temporary.at(kData); }
  std::string macs() const { return temporary.at("home/tarvik/macs"); }
  StatePlace placeOf(Kind kind) const { return chooseStatePlace(mac(kind), data(), macs()); }

  TemporaryFolder temporary;
};

TEST_F(MacStatePlaceTest, TheDemoMacKeepsItsStateInItsOwnDataFolder) {
  const StatePlace place = placeOf(Kind::demo);
  EXPECT_TRUE(place.onMac);
  EXPECT_EQ(place.folder, data());
  EXPECT_EQ(place.note, std::nullopt);
}

TEST_F(MacStatePlaceTest, AMountedMacKeepsItsStateOnThisComputerPerFolderAndUser) {
  temporary.folder("mac/Users/ann");
  const StatePlace place = placeOf(Kind::mounted);
  EXPECT_FALSE(place.onMac);
  EXPECT_TRUE(place.folder.starts_with(macs() + "/")) << place.folder;
  EXPECT_EQ(place.note, std::nullopt);
  EXPECT_EQ(placeOf(Kind::mounted).folder, place.folder);
  EXPECT_NE(chooseStatePlace(mac(Kind::mounted, "ann"), data(), macs()).folder, place.folder);
}

TEST_F(MacStatePlaceTest, AFolderOnTheWayThatCannotBeUsedSendsTheStateHereAndSaysSoInOneLine) {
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
    const std::string why = made == "link" ? " is a link." : " is not a folder.";
    for (const Kind kind : {Kind::demo, Kind::mounted}) {
      const StatePlace place = placeOf(kind);
      EXPECT_FALSE(place.onMac);
      EXPECT_TRUE(place.folder.starts_with(macs() + "/"));
      EXPECT_EQ(place.note, "Tarvik keeps its state for this Mac in " + place.folder + ", since " +
                                temporary.at(relative) + why);
    }
  }
}

TEST_F(MacStatePlaceTest, AnotherUsersFolderOnTheWayIsNotWrittenInto) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  ASSERT_EQ(::chown(temporary.at("mac/Users/fixture/Library").c_str(), kSomeoneElse, kSomeoneElse),
            0);
  const StatePlace demo = placeOf(Kind::demo);
  EXPECT_FALSE(demo.onMac);
  EXPECT_EQ(demo.note, "Tarvik keeps its state for this Mac in " + demo.folder + ", since " +
                           temporary.at("mac/Users/fixture/Library") + " belongs to another user.");
  // A mounted Mac's folders are its own users': that is no news.
  EXPECT_EQ(placeOf(Kind::mounted).note, std::nullopt);
}

TEST_F(MacStatePlaceTest, TheFirstOpenHereCopiesWhatTheMacKeptAndLeavesItThere) {
  temporary.file(std::string(kData) + "/settings.json", R"({"onboarded":true})");
  temporary.file(std::string(kData) + "/trusted.json", "sealed");
  temporary.file(std::string(kData) + "/Held/x/record.json", "{}");
  const StatePlace place = placeOf(Kind::mounted);
  auto state = openStateFolder(place, mac(Kind::mounted), data());
  ASSERT_TRUE(state);
  HostDataFolder folder(std::move(*state));
  EXPECT_EQ(folder.read("settings.json").bytes, R"({"onboarded":true})");
  EXPECT_EQ(folder.read("trusted.json").bytes, "sealed");
  EXPECT_FALSE(std::filesystem::exists(place.folder + "/Held"));
  EXPECT_EQ(temporary.contents(std::string(kData) + "/settings.json"), R"({"onboarded":true})");

  // Once the state is kept here, the Mac's old files are not read again.
  temporary.file(std::string(kData) + "/settings.json", "{}");
  auto again = openStateFolder(place, mac(Kind::mounted), data());
  ASSERT_TRUE(again);
  EXPECT_EQ(HostDataFolder(std::move(*again)).read("settings.json").bytes, R"({"onboarded":true})");
}

TEST_F(MacStatePlaceTest, AnOldDataFolderBehindALinkIsNotCopied) {
  temporary.file("outside/id/settings.json", "theirs");
  temporary.link("mac/Users/fixture/Library/Application Support", temporary.at("outside"));
  const StatePlace place = placeOf(Kind::mounted);
  auto state = openStateFolder(place, mac(Kind::mounted), data());
  ASSERT_TRUE(state);
  EXPECT_EQ(HostDataFolder(std::move(*state)).read("settings.json").status,
            DataFolder::Read::Status::missing);
}

}  // namespace
}  // namespace tarvik
