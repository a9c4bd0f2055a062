// The live system calls: links, files and chosen items between the model's Mac paths and the
// host's, notifications posted on a later turn, and a finding's Show in Finder reaching a file
// manager on a private bus.

#include "Tarvik/app/live_system_calls.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "CrandleUI/pill_button.h"
#include "CrandleUI/reveal.h"
#include "CrandleUI/testing/private_bus.h"
#include "CrandleUI/testing/recording_calls.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/test_file_manager.h"
#include "Tarvik/model/manual_loop.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/scan/finding_detail.h"
#include "mac-adapters/text/catalog_search.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using Kind = platform::MacChoice::Kind;

// Checks how paths, links, chosen items and notices pass between the Mac's own paths and the host
// folder that holds the Mac. Tests of the live calls build them over recorders, make a call and
// read from `record` or `added` what got through. A Mac path gains the folder in front on its way
// to the host and loses it on the way back, and what lies outside the folder is held back. The
// finding tests go on to a real reveal request over a private bus.
const platform::MacChoice kDemo{
    .kind = Kind::demo, .folder = "/home/a/demo-mac", .user = "fixture"};
const platform::MacChoice kMounted{.kind = Kind::mounted, .folder = "/media/mac", .user = "ann"};

// The live calls for the Mac `choice`, read as the launch reads it.
SystemCalls liveCallsOn(const platform::MacChoice& choice, const crandle::ui::MacCalls& mac,
                        Notices& notices, MainLoop& loop) {
  return liveSystemCalls(crandle::RunningMac::of(choice), mac, notices, loop);
}

// The folder is cut from the front, so /home/a/demo-mac/Users/fixture/x gives /Users/fixture/x and
// the folder itself gives "/". The match has to end at a path separator: /home/a/demo-mac-other/x
// starts with the same characters but is a sibling, and gives nullopt.
TEST(LiveSystemCallsTest, HostPathsBecomeMacPathsOnlyInsideTheMacFolder) {
  const std::tuple<platform::MacChoice, std::string, std::optional<std::string>> cases[] = {
      {kDemo, "/home/a/demo-mac/Users/fixture/x", "/Users/fixture/x"},
      {kDemo, "/home/a/demo-mac", "/"},
      {kDemo, "/home/a/demo-mac-other/x", std::nullopt},
      {kDemo, "/etc/passwd", std::nullopt},
      {kMounted, "/media/mac/Users/ann/Downloads", "/Users/ann/Downloads"},
      {kMounted, "/media/mac", "/"},
      {kMounted, "/media/machine/x", std::nullopt},
  };
  for (const auto& [mac, host, expected] : cases)
    EXPECT_EQ(macPathOfHost(mac, host), expected) << host;
}

// Gives the live calls a recording host. `record` is declared before `mac` because members are
// initialized in order and recordingCalls takes it. The notice callbacks capture the fixture and
// write into its `statusReads` and `added`.
class LiveCallsTest : public ::testing::Test {
 protected:
  crandle::ui::testing::CallRecord record;
  crandle::ui::MacCalls mac = crandle::ui::testing::recordingCalls(record);
  // The status is answered at once as authorized, so a notice can go on to `add` without asking.
  // `ask` never calls back, so a post that depended on its answer would not arrive. `add` answers
  // nullopt, which means no error.
  Notices notices{
      {.status =
           [this](auto done) {
             ++statusReads;
             done(Notices::Status::authorized);
           },
       .ask = [](auto) {},
       .add =
           [this](const std::string& id, const std::string&, const std::string&, auto done) {
             added.push_back(id);
             done(std::nullopt);
           }},
      "com.example.tarvik"};
  // Work put on this loop waits until a test calls runUntilIdle, which lets the test look at the
  // state between a call and its effect.
  ManualLoop loop;
  int statusReads = 0;
  std::vector<std::string> added;
};

TEST_F(LiveCallsTest, LinksOpenOnlyWhenTheyAreAddresses) {
  const SystemCalls calls = liveCallsOn(kMounted, mac, notices, loop);
  EXPECT_TRUE(calls.mac.open("x-apple.systempreferences:com.apple.preference.security?FileVault"));
  // Text without a scheme is turned down before the host is asked: `record.opened` still holds
  // just the first link afterwards.
  EXPECT_FALSE(calls.mac.open("not a link"));
  EXPECT_EQ(record.opened,
            QStringList{"x-apple.systempreferences:com.apple.preference.security?FileVault"});
}

TEST_F(LiveCallsTest, RevealedFilesAreTheHostsFilesOfTheMac) {
  const SystemCalls calls = liveCallsOn(kMounted, mac, notices, loop);
  calls.mac.reveal({rimvale::ItemPath("/Users/ann/Downloads/a.pkg")});
  ASSERT_EQ(record.revealed.size(), 1u);
  EXPECT_EQ(record.revealed[0],
            std::vector<QUrl>{QUrl::fromLocalFile("/media/mac/Users/ann/Downloads/a.pkg")});
  // The path goes two folders down and three up, so behind /media/mac it would end at
  // /media/etc/passwd. The count stays at 1, which shows that the host was not called again.
  calls.mac.reveal({rimvale::ItemPath("/Users/ann/../../../etc/passwd")});
  EXPECT_EQ(record.revealed.size(), 1u) << "a path that climbs out of the Mac is not revealed";
}

TEST_F(LiveCallsTest, AFolderLinkedOutOfTheMacIsNotRevealed) {
  platform::testing::TemporaryFolder temporary;
  temporary.file("outside/secret.txt");
  temporary.file("mac/Users/fixture/Library/LaunchAgents/own.plist");
  // The link leads out of the Mac although the path through it has no ".." and looks inside by its
  // text. Only following links on the disk tells the difference, so this test needs real files.
  temporary.link("mac/Users/fixture/Library/LaunchAgents/out", temporary.at("outside"));
  const platform::MacChoice demo{
      .kind = Kind::demo, .folder = temporary.at("mac"), .user = "fixture"};
  const SystemCalls calls = liveCallsOn(demo, mac, notices, loop);
  const std::string agents = "/Users/fixture/Library/LaunchAgents/";
  calls.mac.reveal({rimvale::ItemPath(agents + "out/secret.txt")});
  EXPECT_TRUE(record.revealed.empty());
  // A plain file beside the link is still revealed, so the refusal depends on where the path leads
  // and not on its folder.
  calls.mac.reveal({rimvale::ItemPath(agents + "own.plist")});
  ASSERT_EQ(record.revealed.size(), 1u);
  EXPECT_EQ(record.revealed[0], std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(
                                    temporary.at("mac" + agents + "own.plist")))});
}

TEST_F(LiveCallsTest, TheChooserOpensOnTheMacFollowsLinksInItAndTellsOfChoicesOffIt) {
  platform::testing::TemporaryFolder temporary;
  temporary.file("mac/Users/fixture/Downloads/a.sh");
  temporary.file("other/b.sh");
  temporary.link("mac/Users/fixture/Saved", "Downloads");
  // An absolute link inside the Mac counts from the Mac's top, not the host's. Home/Saved
  // therefore goes to /Users/fixture/Saved and, through the relative link, to
  // /Users/fixture/Downloads.
  temporary.link("mac/Users/fixture/Home", "/Users/fixture");
  // This link's target does not exist, so a choice of it comes back under the link's own path.
  temporary.link("mac/Users/fixture/Gone", "Nowhere");
  const std::string folder = temporary.at("mac");
  const SystemCalls calls =
      liveCallsOn({.kind = Kind::demo, .folder = folder, .user = "fixture"}, mac, notices, loop);
  const auto url = [&](const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(temporary.at(path)));
  };
  // `items` holds Mac paths and `leftOut` tells that at least one pick lay off the Mac. A mixed
  // choice keeps its good part: `other` with `mac/Users` gives /Users and true. An empty choice,
  // as after a cancel, leaves nothing out.
  const struct {
    std::vector<QUrl> picked;
    std::vector<rimvale::ItemPath> items;
    bool leftOut;
  } cases[] = {
      {{}, {}, false},
      {{url("mac/Users/fixture/Downloads")},
       {rimvale::ItemPath("/Users/fixture/Downloads")},
       false},
      {{url("other")}, {}, true},
      {{url("other"), url("mac/Users")}, {rimvale::ItemPath("/Users")}, true},
      {{url("mac/Users/fixture/Saved")}, {rimvale::ItemPath("/Users/fixture/Downloads")}, false},
      {{url("mac/Users/fixture/Home/Saved")},
       {rimvale::ItemPath("/Users/fixture/Downloads")},
       false},
      {{url("mac/Users/fixture/Gone")}, {rimvale::ItemPath("/Users/fixture/Gone")}, false},
  };
  for (const auto& [picked, items, leftOut] : cases) {
    // The recording panel answers with this choice, so it has to be set before openPanel is
    // called.
    record.panelChoice = picked;
    const MacActions::Chosen chosen = calls.mac.openPanel({.folders = true});
    EXPECT_EQ(chosen.items, items) << picked.size();
    EXPECT_EQ(chosen.leftOut, leftOut) << picked.size();
  }
  ASSERT_FALSE(record.panelAsks.empty());
  EXPECT_EQ(record.panelAsks[0].start, folder + "/Users/fixture") << "the user's home";
  // The caller gives the start as a Mac path, and the panel gets the host's path for it.
  calls.mac.openPanel({.folders = true, .start = "/Users/fixture/Downloads"});
  EXPECT_EQ(record.panelAsks.back().start, folder + "/Users/fixture/Downloads");

  // The folder holds a home for `fixture` but none for `ann`, so the start falls back from the
  // home to the folder itself.
  const SystemCalls homeless =
      liveCallsOn({.kind = Kind::mounted, .folder = folder, .user = "ann"}, mac, notices, loop);
  homeless.mac.openPanel({.folders = true});
  EXPECT_EQ(record.panelAsks.back().start, folder) << "the Mac's top when the home is missing";
}

TEST_F(LiveCallsTest, NotifyReturnsAtOnceAndPostsOnALaterTurn) {
  const SystemCalls calls = liveCallsOn(kDemo, mac, notices, loop);
  calls.notify("scan", "title", "line");
  // This check must come before the loop runs, as it is what shows that notify only queues the
  // notice.
  EXPECT_TRUE(added.empty());
  loop.runUntilIdle();
  EXPECT_EQ(added, std::vector<std::string>{"scan"});
  EXPECT_FALSE(calls.notifyFailed());
}

// The model over a demo Mac in a temporary folder with the program's system calls, whose
// reveal asks the file manager on a bus of the test's own.
class FindingRevealTest : public LiveCallsTest, protected testing::ModelFixture {
 protected:
  void SetUp() override {
    crandle::ui::testing::ensureApplication();
    static const bool catalog = (TextCatalog::useSearch(liveCatalogSearch()), true);
    (void)catalog;
    // The bus must be up before a reveal runs, since the function below connects to it at each
    // call.
    bus = crandle::ui::testing::PrivateBus::start();
    ASSERT_TRUE(bus) << "dbus-daemon did not start";
    // Replaced before liveCallsOn is given `mac`, so that the model's calls reveal over the bus
    // and not into `record`. The inner callback is the fallback that opens a folder; it notes the
    // folder and answers with `folderOpens`.
    mac.reveal = [this](const std::vector<QUrl>& items) {
      return crandle::ui::revealItems(items, bus->connect("app"), [this](const QUrl& folder) {
        foldersOpened.push_back(folder);
        return folderOpens;
      });
    };
    model = makeForScreens();
    model->system = liveCallsOn({.kind = Kind::demo, .folder = temporary.path(), .user = "fixture"},
                                mac, notices, LiveCallsTest::loop);
  }

  platform::testing::TemporaryFolder temporary;
  std::unique_ptr<crandle::ui::testing::PrivateBus> bus;
  std::vector<QUrl> foldersOpened;
  bool folderOpens = true;
  std::shared_ptr<ScreensModel> model;
};

TEST_F(FindingRevealTest, ShowInFinderHandsTheFileManagerOneFileUriAndOpensNothing) {
  // The manager joins the bus before the click, so that the request finds someone to answer it.
  crandle::ui::testing::TestFileManager manager(bus->connect("files"));
  ASSERT_TRUE(manager.served());
  // The name has a space and a "#" on purpose. Unescaped, the "#" would start a URI fragment and
  // cut the name short, so the manager must receive a%20b%231.sh.
  temporary.file("Users/fixture/Downloads/a b#1.sh", "#!/bin/sh\n");
  const FileFinding finding{.path = rimvale::ItemPath("/Users/fixture/Downloads/a b#1.sh"),
                            .hits = {RuleHit{.rule = "MacOS_Trojan_X", .family = "Trojan X"}},
                            .bytes = 10,
                            .partial = false};
  screens::FindingDetail detail(model);
  detail.show(finding);
  detail.showInFinder().click();
  ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return !manager.shown().empty(); }));
  // Handles events still pending after the first request, giving a second one the chance to show
  // up in the count below.
  QApplication::processEvents();
  ASSERT_EQ(manager.shown().size(), 1u);
  EXPECT_EQ(manager.shown()[0], QStringList{"file://" + QString::fromStdString(temporary.path()) +
                                            "/Users/fixture/Downloads/a%20b%231.sh"});
  EXPECT_TRUE(foldersOpened.empty());
  EXPECT_TRUE(record.opened.isEmpty()) << "the file itself is never opened";
}

// Without anything to show the file, the window says where it is on this computer, with its
// path on the Mac beside it.
TEST_F(FindingRevealTest, WithoutAFileManagerOrAFolderHandlerTheWindowGivesThePlaceHere) {
  // No file manager joins the bus in this test, and this makes the folder fallback fail too, which
  // leaves the message as the last resort.
  folderOpens = false;
  temporary.file("Users/fixture/Downloads/a.sh", "#!/bin/sh\n");
  const std::string path = "/Users/fixture/Downloads/a.sh";
  const FileFinding finding{.path = rimvale::ItemPath(path),
                            .hits = {RuleHit{.rule = "MacOS_Trojan_X", .family = "Trojan X"}},
                            .bytes = 10,
                            .partial = false};
  screens::FindingDetail detail(model);
  detail.show(finding);
  detail.showInFinder().click();
  // Nothing waits here, so the fallback and the message must both be done by the time click()
  // returns.
  ASSERT_EQ(foldersOpened.size(), 1u) << "the folder is tried first";
  EXPECT_EQ(*model->message, "No file manager answered. On this computer the item is at " +
                                 temporary.at(path.substr(1)) + " (on the Mac: " + path + ").");
}

}  // namespace
}  // namespace tarvik
