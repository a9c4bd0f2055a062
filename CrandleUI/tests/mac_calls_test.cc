/*
 * Checks the calls into the desktop: opening links and settings, starting at login, revealing
 * files and setting up file dialogs. Outside effects are swapped for lambdas that record what they
 * were given, and files go into temporary folders that the environment variables are pointed at.
 * Revealing runs over a private message bus, first without a file manager and then with one.
 * Refusals and failures are judged by the returned value together with the number of log lines.
 */
#include "CrandleUI/mac_calls.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "CrandleKit/store/kit_log.h"
#include "CrandleUI/file_dialogs.h"
#include "CrandleUI/link_opener.h"
#include "CrandleUI/login_item.h"
#include "CrandleUI/reveal.h"
#include "CrandleUI/testing/private_bus.h"
#include "CrandleUI/testing/recording_calls.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/test_file_manager.h"
#include "CrandleUI/ui_env.h"
#include "testing/scoped_env.h"

namespace crandle::ui {
namespace {

using tarvik::testing::ScopedEnv;

// Keeps the kit's log lines while it lives.
class LogRecorder {
 public:
  // Installing a sink hands back the earlier one, which the destructor puts back. The sink holds a
  // pointer to this object, so the object must stay where it is while it lives. The list is
  // declared before the old sink and thus exists before the first line can arrive.
  LogRecorder() : old_(useLogSink([this](const LogMessage& m) { lines.push_back(m.text); })) {}
  ~LogRecorder() { useLogSink(old_); }
  std::vector<std::string> lines;

 private:
  LogSink old_;
};

std::string readText(const std::string& path) {
  // A file that cannot be opened reads as an empty string, so a missing entry shows up as text not
  // found.
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(MacCallsTest, RecordingCallsAreNotLiveAndTheLiveFormIsOneObject) {
  testing::ensureApplication();
  testing::CallRecord record;
  EXPECT_FALSE(testing::recordingCalls(record).isLive);
  EXPECT_EQ(&MacCalls::live(), &MacCalls::live());
  EXPECT_EQ(&MacCalls::standard(), &MacCalls::live());
  EXPECT_TRUE(MacCalls::live().isLive);

  QWidget root;
  QWidget child(&root);
  EXPECT_TRUE(UiEnv::macCalls(&child).isLive);
  // The calls are set on the root only; the child finds them through its parent, where it got the
  // live ones before.
  UiEnv::setMacCalls(&root, testing::recordingCalls(record));
  UiEnv::macCalls(&child).open(QUrl("https://example.com"));
  EXPECT_EQ(record.opened, QStringList{"https://example.com"});
}

TEST(MacCallsTest, OpeningNoLinkCallsNothing) {
  testing::CallRecord record;
  openLink(std::nullopt, testing::recordingCalls(record));
  EXPECT_TRUE(record.opened.isEmpty());
  openLink(QUrl(QString::fromStdString(Links::camera())), testing::recordingCalls(record));
  EXPECT_EQ(record.opened.size(), 1);
}

// Joins a router and a link opener to recorders for started programs, opened folders and links
// passed to the desktop. The desktop is set to GNOME because the router picks its settings program
// by it.
class RouterTest : public ::testing::Test {
 protected:
  RouterTest()
      : desktop_("XDG_CURRENT_DESKTOP", "GNOME"),
        config_("XDG_CONFIG_HOME", folder_.path().toStdString()),
        router_([this](const RunProgram& run) { return ran.push_back(run), true; },
                [this](const std::string& f) { return folders.push_back(f), true; }),
        opener_(router_,
                [this](const QUrl& url) { return desktopOpened << url.toString(), true; }) {}

  // Members are built in this order: the folder must exist before the variable that takes its
  // path, and the recorders before the router and opener that write to them.
  QTemporaryDir folder_;
  ScopedEnv desktop_;
  ScopedEnv config_;
  std::vector<RunProgram> ran;
  std::vector<std::string> folders;
  QStringList desktopOpened;
  SettingsRouter router_;
  LinkOpener opener_;
  LogRecorder log_;
};

TEST_F(RouterTest, SettingsLinksRunTheDesktopsSettingsOrSayTheyAreNotAvailable) {
  EXPECT_TRUE(router_.open(Links::camera()));
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0], (RunProgram{"gnome-control-center", {"camera"}}));

  // Full disk access has no settings page here, so the router answers false, starts nothing and
  // logs one line that names the wanted page.
  EXPECT_FALSE(router_.open(Links::fullDiskAccess()));
  EXPECT_EQ(ran.size(), 1u);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_NE(log_.lines[0].find("Privacy_AllFiles"), std::string::npos);
  EXPECT_FALSE(SettingsRouter::hasTarget(Links::fullDiskAccess()));
  EXPECT_TRUE(SettingsRouter::hasTarget(Links::camera()));

  // Login Items: the autostart folder, made when missing.
  EXPECT_TRUE(router_.open(Links::loginItems()));
  EXPECT_EQ(folders, std::vector<std::string>{LoginItem::folder()});
  EXPECT_TRUE(QDir(QString::fromStdString(LoginItem::folder())).exists());
}

TEST_F(RouterTest, AProgramThatDoesNotStartAnswersFalse) {
  SettingsRouter failing([](const RunProgram&) { return false; },
                         [](const std::string&) { return false; });
  EXPECT_FALSE(failing.open(Links::microphone()));
  EXPECT_FALSE(failing.open(Links::loginItems()));
  // Each of the two failures, one of a program and one of a folder, leaves its own line.
  EXPECT_EQ(log_.lines.size(), 2u);
}

TEST_F(RouterTest, OnlyHttpsMailAndSettingsLinksOpen) {
  EXPECT_TRUE(opener_.open(QUrl("https://example.com/a?b=c")));
  EXPECT_TRUE(opener_.open(QUrl("mailto:help@example.com")));
  EXPECT_TRUE(opener_.open(QUrl(QString::fromStdString(Links::camera()))));
  EXPECT_EQ(desktopOpened, (QStringList{"https://example.com/a?b=c", "mailto:help@example.com"}));
  // The camera link went to the router, not to the desktop's opener, which is why the list above
  // holds only two links.
  EXPECT_EQ(ran.size(), 1u);

  for (const char* refused : {"file:///usr/bin/xterm", "http://example.com", "javascript:alert(1)",
                              "tarvik-scan:/Users", "x-other:thing"})
    EXPECT_FALSE(opener_.open(QUrl(refused))) << refused;
  EXPECT_EQ(desktopOpened.size(), 2);
  EXPECT_EQ(ran.size(), 1u);
  // One line for each of the five refused links; the three that opened logged nothing.
  EXPECT_EQ(log_.lines.size(), 5u);
}

// Points the configuration folder at a temporary one, so entries are written there and not into
// the user's own autostart folder.
class LoginItemTest : public ::testing::Test {
 protected:
  LoginItemTest() : config_("XDG_CONFIG_HOME", folder_.path().toStdString()) {}

  std::string entry() const {
    return folder_.path().toStdString() + "/autostart/com.example.app.desktop";
  }

  QTemporaryDir folder_;
  ScopedEnv config_;
  LoginItem item_{"com.example.app", "Example"};
};

TEST_F(LoginItemTest, SetWritesAndRemovesTheEntry) {
  EXPECT_EQ(item_.status(), LoginStatus::off);
  item_.set(true);
  EXPECT_EQ(item_.status(), LoginStatus::on);
  // The entry must start the very program that is running, here the test binary itself.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string text = readText(entry());
  // The newlines at both ends make this match a whole line, so extra arguments after the login
  // flag would fail the test.
  EXPECT_NE(text.find("\nExec=" + execArgument(self) + " \"--login-item\"\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nName=Example\n"), std::string::npos);
  struct stat status {};
  ASSERT_EQ(::stat(entry().c_str(), &status), 0);
  // The mask leaves only the permission bits, since st_mode also carries the file type.
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  item_.set(true);  // again: still one good entry
  EXPECT_EQ(item_.status(), LoginStatus::on);
  item_.set(false);
  EXPECT_EQ(item_.status(), LoginStatus::off);
  EXPECT_FALSE(std::filesystem::exists(entry()));
  item_.set(false);  // nothing there: nothing to do
}

TEST_F(LoginItemTest, TheEntryCarriesTheArgumentsKeptForLaunchesAtLogin) {
  // These arguments are kept for the whole process, not in the item, so they are cleared again
  // right after the entry is written. The entry keeps what was set at the time of writing.
  LoginItem::setLoginArguments({"--mac", "/mnt/a \"mac\"", "--mac-user", "ann"});
  item_.set(true);
  LoginItem::setLoginArguments({});
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_NE(readText(entry()).find("\nExec=" + execArgument(self) + " \"--login-item\" \"--mac\" " +
                                   execArgument("/mnt/a \"mac\"") + " \"--mac-user\" \"ann\"\n"),
            std::string::npos)
      << readText(entry());
  item_.set(true);
  EXPECT_EQ(readText(entry()).find("--mac"), std::string::npos) << "written as set now";
}

TEST_F(LoginItemTest, AHiddenEntryOrALinkReadsOff) {
  std::filesystem::create_directories(folder_.path().toStdString() + "/autostart");
  std::ofstream(entry()) << "[Desktop Entry]\nType=Application\nHidden=true\n";
  EXPECT_EQ(item_.status(), LoginStatus::off);
  std::filesystem::remove(entry());
  // The target is a proper entry that is not hidden, so it reads as off only because the path is a
  // link.
  const std::string elsewhere = folder_.path().toStdString() + "/elsewhere.desktop";
  std::ofstream(elsewhere) << "[Desktop Entry]\nType=Application\n";
  std::filesystem::create_symlink(elsewhere, entry());
  EXPECT_EQ(item_.status(), LoginStatus::off);
  // Writing replaces the link itself and leaves its target alone.
  item_.set(true);
  EXPECT_FALSE(std::filesystem::is_symlink(entry()));
  EXPECT_EQ(readText(elsewhere), "[Desktop Entry]\nType=Application\n");
  EXPECT_EQ(item_.status(), LoginStatus::on);
}

// A plain file sits where the folder has to be, so the folder cannot be made and the error reaches
// the caller.
TEST_F(LoginItemTest, AnAutostartPathThatIsAFileMakesSetThrow) {
  std::ofstream(folder_.path().toStdString() + "/autostart") << "not a folder";
  EXPECT_THROW(item_.set(true), std::system_error);
  EXPECT_EQ(item_.status(), LoginStatus::off);
}

TEST_F(LoginItemTest, HelpersAreOffUntilSetAndMustBeShipped) {
  EXPECT_FALSE(item_.helperOn("com.example.app.helper"));
  EXPECT_THROW(item_.setHelper("com.example.app.helper", true), std::system_error);
  // A name that climbs out of its folder is refused like one that is not shipped, even where such
  // a path leads to a real program.
  EXPECT_THROW(item_.setHelper("../../bin/sh", true), std::system_error);
  EXPECT_FALSE(item_.helperOn("com.example.app.helper"));
}

TEST(RevealTest, ShowItemsGetsTheFileUrisInOrderElseTheCommonFolderOpens) {
  testing::ensureApplication();
  const auto bus = testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  // The space and the # must be escaped in the addresses sent over the bus; a bare # would begin a
  // fragment and cut the name short.
  const std::vector<QUrl> items{QUrl::fromLocalFile("/tmp/a b/z#1.txt"),
                                QUrl::fromLocalFile("/tmp/a b/c/d.txt")};
  std::vector<QUrl> folders;
  const auto openFolder = [&](const QUrl& folder) { return folders.push_back(folder), true; };

  // No file manager is on the bus yet, so the fallback opens the one folder both items share. The
  // answer comes later through events, hence the wait.
  revealItems(items, bus->connect("app"), openFolder);
  EXPECT_TRUE(testing::waitFor([&] { return !folders.empty(); }));
  EXPECT_EQ(folders, std::vector<QUrl>{QUrl::fromLocalFile("/tmp/a b")});

  testing::TestFileManager manager(bus->connect("files"));
  ASSERT_TRUE(manager.served());
  // Now the manager is there and gets both files in the order given.
  revealItems(items, bus->connect("app2"), openFolder);
  EXPECT_TRUE(testing::waitFor([&] { return !manager.shown().empty(); }));
  EXPECT_EQ(manager.shown()[0],
            (QStringList{"file:///tmp/a%20b/z%231.txt", "file:///tmp/a%20b/c/d.txt"}));
  // Still the one folder from the first round: the fallback did not run as well.
  EXPECT_EQ(folders.size(), 1u);
}

TEST(RevealTest, TheCommonFolderIsTheDeepestSharedOne) {
  const auto folder = [](std::vector<const char*> paths) {
    std::vector<QUrl> items;
    for (const char* path : paths) items.push_back(QUrl::fromLocalFile(path));
    return commonFolder(items);
  };
  EXPECT_EQ(folder({"/a/b/c.txt"}), "/a/b");
  // Folders are compared by whole names: the paths share the text "/a/b", but b and bc are
  // different folders, which leaves "/a".
  EXPECT_EQ(folder({"/a/b/c.txt", "/a/bc/d.txt"}), "/a");
  EXPECT_EQ(folder({"/a/b.txt", "/c/d.txt"}), "/");
  // An address that is no local file has no folder, and the result is empty rather than "/".
  EXPECT_EQ(commonFolder({QUrl("https://example.com/x")}), "");
}

TEST(FileDialogTest, TheSetupDecidesModeFiltersAndStart) {
  testing::ensureApplication();
  QTemporaryDir start;
  QFileDialog dialog;
  applyDialogSetup(dialog,
                   dialogSetup(OpenAsk{.folders = true, .start = start.path().toStdString()}));
  EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
  EXPECT_TRUE(dialog.testOption(QFileDialog::ShowDirsOnly));
  EXPECT_TRUE(dialog.mimeTypeFilters().isEmpty());
  // Both sides are resolved first, because the temporary folder may be reached through a link.
  EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(start.path()).canonicalPath());

  QFileDialog files;
  applyDialogSetup(
      files,
      dialogSetup(OpenAsk{
          .types = {"public.json"}, .multiple = true, .prompt = "Add", .canCreateFolders = false}));
  EXPECT_EQ(files.fileMode(), QFileDialog::ExistingFiles);
  // The Mac type name is turned into the MIME type that the Qt dialog filters by.
  EXPECT_EQ(files.mimeTypeFilters(), QStringList{"application/json"});
  EXPECT_EQ(files.labelText(QFileDialog::Accept), "Add");
  // Qt has no switch for folder creation alone; the read-only option is what takes it away.
  EXPECT_TRUE(files.testOption(QFileDialog::ReadOnly));
}

}  // namespace
}  // namespace crandle::ui
