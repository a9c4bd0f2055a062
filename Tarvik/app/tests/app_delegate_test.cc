// The delegate's launch order and routing over fake screens and a model on recording sources.

#include "Tarvik/app/app_delegate.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <semaphore>
#include <thread>

#include "CrandleUI/area_sidebar.h"
#include "CrandleUI/chip_picker.h"
#include "CrandleUI/danger_button.h"
#include "CrandleUI/glow_switch.h"
#include "CrandleUI/menu_bar_icon_card.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/settings_shell.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/app/relaunch.h"
#include "Tarvik/app/screens/program_screens.h"
#include "Tarvik/app/tests/argument_probe_output.h"
#include "Tarvik/app/tests/paint_count.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/model/testing/thread_workers.h"
#include "Tarvik/screens/held/held_view.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/onboarding/onboarding_pages.h"
#include "Tarvik/screens/onboarding/onboarding_view.h"
#include "Tarvik/screens/settings/checks_tab.h"
#include "Tarvik/screens/settings/settings_root.h"
#include "TarvikCore/text/words.h"
#include "base/enum_table.h"
#include "mac-adapters/tests/holding_test_mac.h"
#include "mac-adapters/text/catalog_search.h"

namespace tarvik {
namespace {

// What the fake screens were asked to do. The fixture owns it, so the counts outlive the screens
// the delegate destroys, and the stored setups let a test call finish, reopen or showMainWindow
// just as a real screen would.
struct ScreenLog {
  std::optional<FirstRunSetup> firstRun;
  int firstRunShows = 0;
  int firstRunLeaves = 0;
  std::optional<StatusSetup> status;
  bool statusVisible = false;
  // An input, unlike the fields around it: a test sets it before launch to play a desktop without
  // a tray, and FakeStatus::inTray reads it.
  bool trayMissing = false;
  int mainViews = 0;
  std::vector<screens::SettingsTab> settingsTabs;
};

// Only counts its calls. It opens and closes no window and does not call finish, so a test that
// wants the first run to end calls log.firstRun->finish itself.
class FakeFirstRun final : public FirstRunScreen {
 public:
  explicit FakeFirstRun(ScreenLog& log) : log_(log) {}
  void show() override { ++log_.firstRunShows; }
  void leave() override { ++log_.firstRunLeaves; }

 private:
  ScreenLog& log_;
};

class FakeStatus final : public StatusScreen {
 public:
  explicit FakeStatus(ScreenLog& log) : log_(log) {}
  void setVisible(bool visible) override { log_.statusVisible = visible; }
  bool isVisible() const override { return log_.statusVisible; }
  // A visible item on a desktop without a tray gives false here while isVisible stays true, the
  // difference the tests without a tray rest on.
  bool inTray() const override { return !log_.trayMissing && isVisible(); }

 private:
  ScreenLog& log_;
};

class FakeScreens final : public Screens {
 public:
  explicit FakeScreens(ScreenLog& log) : log_(log) {}
  std::unique_ptr<FirstRunScreen> firstRun(FirstRunSetup setup) override {
    // Kept as a copy, callbacks included, so the test can use it after this call has returned.
    log_.firstRun = setup;
    return std::make_unique<FakeFirstRun>(log_);
  }
  QWidget* mainView(const std::shared_ptr<TarvikModel>&) override {
    ++log_.mainViews;
    return new QLabel("main");
  }
  std::unique_ptr<StatusScreen> status(StatusSetup setup) override {
    log_.status = setup;
    return std::make_unique<FakeStatus>(log_);
  }
  QWidget* settingsView(const std::shared_ptr<TarvikModel>&) override {
    return new QLabel("settings");
  }
  void chooseSettingsTab(screens::SettingsTab tab) override { log_.settingsTabs.push_back(tab); }

 private:
  ScreenLog& log_;
};

// A holding store whose listings do not return until released, as one on a stalled volume
// does not; notes a listing asked for on the main thread.
class StallingHolding final : public HoldingStore {
 public:
  // Shared between the test and the thread that lists. The test opens the gate with released;
  // listing and listedOnMain are the answers it gets back. mainThread is the thread that makes the
  // Stall, so a test has to make it on the main thread.
  struct Stall {
    std::atomic<bool> released = false;
    std::atomic<bool> listing = false;
    std::atomic<bool> listedOnMain = false;
    std::thread::id mainThread = std::this_thread::get_id();

    void release() {
      // The value changes before the notification: a waiter that wakes compares it again, and
      // would go back to sleep if it still read false.
      released = true;
      released.notify_all();
    }
  };
  StallingHolding(std::shared_ptr<const HoldingStore> store, std::shared_ptr<Stall> stall)
      : store_(std::move(store)), stall_(std::move(stall)) {}

  // Settling, holding, putting back and deleting go straight to the wrapped store; survey is the
  // one call that can wait.
  void settle() const override { store_->settle(); }
  HoldResult hold(const std::vector<HoldTarget>& targets, const std::optional<std::string>& link,
                  base::Date at) const override {
    return store_->hold(targets, link, at);
  }
  HeldSurvey survey() const override {
    // Listed on the main thread, the test fails rather than hangs.
    if (std::this_thread::get_id() == stall_->mainThread) {
      stall_->listedOnMain = true;
    } else {
      // Raised before the wait, so a test that sees it true knows that a listing has begun and,
      // while released is false, cannot have ended.
      stall_->listing = true;
      // Returns at once when released is already true, so after a release later listings pass
      // freely until a test sets the flag back to false.
      stall_->released.wait(false);
    }
    return store_->survey();
  }
  HoldResult putBack(const std::vector<HeldItem>& items) const override {
    return store_->putBack(items);
  }
  HoldResult putBackBeside(const HeldItem& item) const override {
    return store_->putBackBeside(item);
  }
  std::vector<HeldItem> deleteForGood(const std::vector<HeldItem>& items) const override {
    return store_->deleteForGood(items);
  }
  rimvale::ItemPath itemFolder(const base::UUID& id) const override {
    return store_->itemFolder(id);
  }

 private:
  std::shared_ptr<const HoldingStore> store_;
  std::shared_ptr<Stall> stall_;
};

// Sets up a delegate over in-memory sources and records what it does. launch shows shownScreens,
// the fakes by default, and runs the loop until it is idle; launchFirstRunWindow uses the
// program's own screens and starts in the first run. Sources, stalls and flags have to be set
// before either is called, because the model is made during the launch.
class AppDelegateTest : public ::testing::Test, protected testing::ModelFixture {
 protected:
  void SetUp() override {
    crandle::ui::testing::ensureApplication();
    // A static's initializer runs once per process, so the catalog search is installed at the
    // first test's set-up and kept for those that follow. The comma expression calls useSearch and
    // then yields true for the variable.
    static const bool catalog = (TextCatalog::useSearch(liveCatalogSearch()), true);
    (void)catalog;
  }

  // A delegate launched with `settings` in the file and these arguments after the program.
  std::unique_ptr<AppDelegate> launch(const std::string& settings,
                                      std::vector<std::string> arguments = {}) {
    // An empty text writes no file, which stands for a first start with no settings saved; "{}" in
    // contrast is a file that names no setting.
    if (!settings.empty()) app->files["settings.json"] = settings;
    // The program's path goes in front as in argv. The relaunch tests later expect the arguments
    // without it.
    arguments.insert(arguments.begin(), "/usr/bin/tarvik");
    auto delegate = std::make_unique<AppDelegate>(DelegateSetup{
        .context = testing::testContext(),
        .screens = shownScreens,
        .arguments = arguments,
        .makeModel =
            [this] {
              auto model = make();
              // Fills the holding source only where it is empty, so the stalling store a test put
              // in through stallHeldListings is not replaced.
              if (!model->sources.holding) {
                model->sources.holding = [this](HoldingStore::Helper helper) {
                  return holdingMac.holding().asking(std::move(helper));
                };
              }
              // The comma counts the look and then returns an empty read, so looks tells how often
              // the startup items were read.
              model->sources.items = [this] { return ++looks, StartupRead{}; };
              model->sources.liveUse = [](bool) { return LiveUse::none; };
              model->sources.checks = [] { return std::vector<SystemCheck>(); };
              model->sources.access = [] { return AccessList(); };
              model->sources.grants = [](bool, base::Date at) { return GrantRead::off(at); };
              model->sources.accessFacts = [](const GrantRead&, const LiveUse& live) {
                return AccessFacts{
                    .apps = {}, .requirement = {}, .lastSeen = {}, .live = live, .selfIDs = {}};
              };
              model->sources.managed = [] { return std::optional<bool>(false); };
              model->sources.mac = [] {
                return Schedule::Mac{.battery = false, .lowPower = false, .hot = false, .idle = 0};
              };
              // The last look is long past, so a refresh looks again.
              model->checkedAt.set(now->addingSeconds(-3'600));
              return model;
            },
        .startAgain =
            [this](const std::vector<std::string>& again) {
              // Recorded whether or not the start is to succeed, so a failed relaunch leaves an
              // entry in started too.
              started.push_back(again);
              return startWorks;
            },
        .quit = [this] { ++quits; },
        .fullDiskAccess = [] { return true; },
        .makeUpdater =
            [this] {
              ++updaters;
              return std::make_shared<Updater>(crandle::OwnerConfig(), loop,
                                               Updater::MakeFramework());
            },
        .icon = icon,
    });
    delegate->finishLaunching();
    // Work the launch queued on the loop has run when the delegate is returned, so tests can check
    // its results without waiting.
    loop.runUntilIdle();
    return delegate;
  }

  bool mainShown(AppDelegate& delegate) {
    // window() is null until the main window is first opened, so it is tested before isVisible is
    // asked.
    return delegate.mainWindow().window() && delegate.mainWindow().isVisible();
  }

  // A delegate over the program's own screens, launched into the first run at step 1 without
  // Full Disk Access, that starts itself again with `startAgain`.
  std::unique_ptr<AppDelegate> launchFirstRunWindow(
      std::function<bool(const std::vector<std::string>&)> startAgain,
      std::function<bool()> fullDiskAccess = [] { return false; }) {
    // The settings place the run at step 1, the Full Disk Access page, where a missing grant
    // brings the button to quit and reopen.
    app->files["settings.json"] = R"({"onboarded":false,"firstRunStep":1})";
    auto delegate = std::make_unique<AppDelegate>(DelegateSetup{
        .context = testing::testContext(),
        .screens = &programScreens,
        .arguments = {"/usr/bin/tarvik", "--mac", "/Users/a b/Mac"},
        .makeModel =
            [this] {
              auto model = make();
              model->sources.holding = [this](HoldingStore::Helper helper) {
                return holdingMac.holding().asking(std::move(helper));
              };
              model->sources.liveUse = [](bool) { return LiveUse::none; };
              model->sources.checks = [] { return std::vector<SystemCheck>(); };
              return model;
            },
        .startAgain = std::move(startAgain),
        .quit = [this] { ++quits; },
        .fullDiskAccess = std::move(fullDiskAccess),
        .icon = icon,
    });
    delegate->finishLaunching();
    return delegate;
  }

  static screens::FirstRunWindow& firstRunWindow(AppDelegate& delegate) {
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this function
    // has to return a reference.
    auto* front = dynamic_cast<FirstRunFront*>(delegate.firstRun());
    EXPECT_NE(front, nullptr);
    return front->window();
  }

  void TearDown() override {
    // Before the threads are joined, whatever the test found.
    if (stall_) stall_->release();
    // Destroying the workers waits for their threads, which can end only when no listing is
    // blocked any longer.
    threads_.reset();
  }

  // Makes the holding store's listings wait off the main thread until the stall is released
  // (at the latest as the test ends), with the model's work on threads of their own; a listing
  // asked for on the main thread is noted and answered at once.
  std::shared_ptr<StallingHolding::Stall> stallHeldListings() {
    stall_ = std::make_shared<StallingHolding::Stall>();
    // The source holds its own share of the stall, so a store made from it can go on using the
    // flags whatever becomes of the fixture's pointer.
    sources.holding = [this, stall = stall_](HoldingStore::Helper helper) {
      return std::make_shared<StallingHolding>(holdingMac.holding().asking(std::move(helper)),
                                               stall);
    };
    // The workers live in the fixture and runsOn only points at them. It must be set before
    // launch, where the model that uses it is made.
    runsOn = &threads_.emplace();
    return stall_;
  }

  testing::TestMac holdingMac;
  ProgramScreens programScreens;
  // Declared before screens, whose constructor takes a reference to it; members are initialized in
  // this order and destroyed in the reverse one.
  ScreenLog log;
  FakeScreens screens{log};
  // What the delegate shows: the fakes unless a test gives the program's own.
  Screens* shownScreens = &screens;
  int looks = 0;
  int updaters = 0;
  int quits = 0;
  bool startWorks = true;
  std::vector<std::vector<std::string>> started;
  // The program's icon the delegates are given; none unless a test gives one.
  QIcon icon;

 private:
  std::optional<testing::ThreadWorkers> threads_;
  std::shared_ptr<StallingHolding::Stall> stall_;
};

TEST_F(AppDelegateTest, TheLoginItemWithTheIconStaysInTheMenuBar) {
  const auto delegate = launch(R"({"onboarded":true,"showIcon":true})", {"--login-item"});
  EXPECT_TRUE(delegate->launchedAtLogin());
  EXPECT_FALSE(mainShown(*delegate));
  // checkedAt lies an hour back, so a refresh would have counted a look. Zero shows that a start
  // into the tray alone does not ask for one.
  EXPECT_EQ(looks, 0) << "no stale look is refreshed";
  EXPECT_TRUE(delegate->model()->began);
  ASSERT_NE(delegate->status(), nullptr);
  EXPECT_TRUE(log.statusVisible);
  EXPECT_TRUE(delegate->schedule().isActive());
  EXPECT_EQ(delegate->schedule().interval(), 900'000);
  EXPECT_EQ(delegate->scheduleName(), "com.example.tarvik.schedule");
  EXPECT_FALSE(log.firstRun.has_value());
  EXPECT_NE(delegate->menus(), nullptr);
}

TEST_F(AppDelegateTest, WithoutTheIconOrTheLoginItemTheMainWindowOpens) {
  // Each case lacks one of the two conditions for staying in the tray: the first is a login start
  // without the icon, the second has the icon but is an ordinary start. Either lack is enough for
  // the window to open.
  for (const auto& [settings, arguments] :
       {std::pair{R"({"onboarded":true,"showIcon":false})",
                  std::vector<std::string>{"--login-item"}},
        std::pair{R"({"onboarded":true,"showIcon":true})", std::vector<std::string>{}}}) {
    // The fixture's counter runs on across launches, so it starts again from 0 for the second
    // case.
    looks = 0;
    const auto delegate = launch(settings, arguments);
    ASSERT_TRUE(mainShown(*delegate)) << settings;
    // 980 x 640, as far as the screen holds it (the offscreen one is smaller).
    const QWidget* window = delegate->mainWindow().window();
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    // With 800 x 600 available, boundedTo cuts 980 x 640 to 800 x 600; expandedTo then raises a
    // side that fell below the window's minimum, since the window cannot be smaller than that.
    EXPECT_EQ(window->size(), QSize(980, 640).boundedTo(room).expandedTo(window->minimumSize()));
    EXPECT_EQ(delegate->mainWindow().window()->windowTitle().toStdString(),
              delegate->model()->context->product().name);
    EXPECT_EQ(crandle::ui::UiEnv::accent(delegate->mainWindow().window()).name,
              delegate->model()->context->accent().name)
        << "the window draws in the application's accent";
    EXPECT_EQ(looks, 1) << "the stale look was refreshed";
    EXPECT_EQ(delegate->status(), nullptr) << "the status item waits for the first frame";
    ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return delegate->status() != nullptr; }));
    EXPECT_EQ(log.statusVisible, delegate->model()->settings->showIcon);
  }
}

TEST_F(AppDelegateTest, TheProgramsIconIsTheMainWindowsOwnAndTheApplicationsByTheFirstWindow) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  icon = QIcon(pixmap);
  // The application's icon belongs to the whole process. Emptied first, it cannot satisfy the
  // checks below with an icon an earlier test left behind.
  QApplication::setWindowIcon(QIcon());
  {
    const auto delegate = launch(R"({"onboarded":true,"showIcon":false})");
    ASSERT_TRUE(mainShown(*delegate));
    const QWidget* window = delegate->mainWindow().window();
    // windowIcon() falls back on the application's icon, so comparing keys alone would not show
    // who set it. Qt raises this attribute only when the window was given an icon itself.
    EXPECT_TRUE(window->testAttribute(Qt::WA_SetWindowIcon)) << "the main window's own";
    EXPECT_EQ(window->windowIcon().cacheKey(), icon.cacheKey());
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), icon.cacheKey())
        << "every other window has it from the launch's end";
  }
  // Emptied again so that the second launch has to set the icon itself; the first launch's would
  // otherwise still be there.
  QApplication::setWindowIcon(QIcon());
  {
    const auto delegate = launchFirstRunWindow([](const auto&) { return true; });
    const QWidget* window = firstRunWindow(*delegate).glass().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowIcon().cacheKey(), icon.cacheKey())
        << "the first run's window has it as the application's";
  }
  QApplication::setWindowIcon(QIcon());
}

TEST_F(AppDelegateTest, TheNormalStartMakesTheUpdaterOnce) {
  const auto delegate = launch(R"({"onboarded":true,"showIcon":true})", {"--login-item"});
  EXPECT_EQ(updaters, 1);
  ASSERT_NE(delegate->updater(), nullptr);
  EXPECT_FALSE(delegate->updater()->configured());
  // A repeated normal start must find the updater already made: the count stays at 1.
  delegate->startNormally();
  EXPECT_EQ(updaters, 1);

  // A second delegate in the same test. During its first run it has no updater, and the shared
  // count goes from 1 to 2 only when that run is finished.
  const auto first = launch(R"({"onboarded":false})");
  EXPECT_EQ(first->updater(), nullptr);
  first->finishFirstRun(false);
  EXPECT_NE(first->updater(), nullptr);
  EXPECT_EQ(updaters, 2);
}

TEST_F(AppDelegateTest, WithoutATrayTheLoginItemOpensTheMainWindowAndKeepsShowIcon) {
  // Set before launch, because the choice between tray and window is made while the delegate
  // starts.
  log.trayMissing = true;
  const auto delegate = launch(R"({"onboarded":true,"showIcon":true})", {"--login-item"});
  EXPECT_TRUE(mainShown(*delegate));
  EXPECT_TRUE(delegate->model()->settings->showIcon);
  EXPECT_EQ(app->files["settings.json"].find(R"("showIcon":false)"), std::string::npos)
      << "a missing tray is no choice of the user's";
}

TEST_F(AppDelegateTest, TheFirstRunResumesAtItsStepWithNothingStarted) {
  const auto delegate = launch(R"({"onboarded":false,"firstRunStep":2})");
  ASSERT_TRUE(log.firstRun.has_value());
  EXPECT_EQ(log.firstRun->step, 2);
  EXPECT_EQ(log.firstRunShows, 1);
  EXPECT_EQ(delegate->status(), nullptr);
  // began is the mark of a normal start. Together with the absent status item and the idle
  // schedule it shows that the background work waits for the end of the first run.
  EXPECT_FALSE(delegate->model()->began);
  EXPECT_FALSE(delegate->schedule().isActive());
  EXPECT_FALSE(mainShown(*delegate));
}

TEST_F(AppDelegateTest, LinksDuringTheFirstRunAreKeptForIt) {
  const auto delegate = launch("");
  // The first link has a broken percent escape, %zz, and is dropped without spoiling the second,
  // whose %2F decodes to a slash and gives /Users/ann/a.pkg.
  delegate->openURLs(
      {"quodlane-tarvik://scan?path=%zz", "quodlane-tarvik://scan?path=%2FUsers%2Fann%2Fa.pkg"});
  EXPECT_EQ(*delegate->model()->offered, rimvale::ItemPath("/Users/ann/a.pkg"));
  // One show comes from the launch and one from the links, which bring the first run forward and
  // do not open the main window.
  EXPECT_EQ(log.firstRunShows, 2);
  EXPECT_FALSE(mainShown(*delegate));

  // The first has another scheme, the second the right scheme but a path that is not absolute, so
  // neither changes the count.
  delegate->openURLs({"https://example.com/", "quodlane-tarvik://scan?path=relative"});
  EXPECT_EQ(log.firstRunShows, 2) << "no valid link: nothing happens";
}

TEST_F(AppDelegateTest, QuittingDuringTheFirstRunLeavesItUnfinished) {
  const auto delegate = launch(R"({"onboarded":false,"firstRunStep":1})");
  delegate->prepareToQuit();
  EXPECT_EQ(log.firstRunLeaves, 1);
  EXPECT_FALSE(delegate->model()->settings->onboarded);
  // The file is searched as well as the model, since it is what the next start reads to decide
  // whether to resume.
  EXPECT_EQ(app->files["settings.json"].find("\"onboarded\":true"), std::string::npos);
}

// Quitting closes every window before the program ends (the menus' Quit, Ctrl+Q): the first
// run's window closing then is no hand-over.
TEST_F(AppDelegateTest, AQuitThatClosesTheWindowsLeavesTheFirstRunUnfinished) {
  const auto delegate = launchFirstRunWindow([](const auto&) { return false; });
  ASSERT_TRUE(firstRunWindow(*delegate).glass().isVisible());
  // The event that asks a Qt application to quit. sendEvent delivers it before it returns, and the
  // two calls after it let work that was put off by the closing windows run, so a late hand-over
  // would show.
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
  loop.runUntilIdle();
  QCoreApplication::processEvents();
  ASSERT_NE(delegate->firstRun(), nullptr) << "the first run was handed over";
  EXPECT_FALSE(firstRunWindow(*delegate).glass().isVisible());
  EXPECT_FALSE(delegate->model()->settings->onboarded);
  EXPECT_EQ(app->files["settings.json"].find("\"onboarded\":true"), std::string::npos);
  EXPECT_FALSE(mainShown(*delegate));
}

TEST_F(AppDelegateTest, FinishingTheFirstRunWithoutAScanStartsNormally) {
  const auto delegate = launch(R"({"onboarded":false,"firstRunStep":2})");
  // Moved away from status first, so that finding status afterwards proves the finish chose it and
  // it was not just the initial area.
  delegate->model()->area.set(Area::log);
  log.firstRun->finish(false);
  loop.runUntilIdle();
  EXPECT_EQ(delegate->firstRun(), nullptr);
  EXPECT_NE(app->files["settings.json"].find("\"onboarded\":true"), std::string::npos);
  EXPECT_EQ(*delegate->model()->area, Area::status);
  EXPECT_TRUE(std::holds_alternative<ScanPhase::Idle>(delegate->model()->scanPhase->value));
  EXPECT_TRUE(delegate->model()->began);
  EXPECT_TRUE(mainShown(*delegate));
  EXPECT_NE(delegate->status(), nullptr);
}

// Over a stalled file system a listing of Downloads does not end: the main window opens at the
// end of the first run and paints all the same, and goes on painting.
TEST_F(AppDelegateTest, TheMainWindowPaintsWhileAListingOfDownloadsBlocks) {
  // Noted here because the source below may run on a worker, where it compares its own thread with
  // this one.
  const std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<bool> listedOnMain = false;
  std::atomic<bool> listing = false;
  // Starts at 0, so acquire blocks the listing until the test calls release below.
  std::binary_semaphore answer(0);
  sources.watchDownloads = [&](Sources::PathsHeard) -> Sources::Watching {
    // Listed on the main thread, the test fails here rather than hangs.
    if (std::this_thread::get_id() == mainThread) {
      listedOnMain = true;
      return nullptr;
    }
    listing = true;
    answer.acquire();
    return nullptr;
  };
  // Declared after the flags and the semaphore its threads use, so it is destroyed before them and
  // no worker touches a variable that is gone.
  testing::ThreadWorkers threads;
  runsOn = &threads;
  auto delegate = launch(R"({"onboarded":false,"firstRunStep":2})");
  log.firstRun->finish(false);
  loop.runUntilIdle();
  ASSERT_TRUE(mainShown(*delegate));
  QWidget* window = delegate->mainWindow().window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_FALSE(listedOnMain);
  EXPECT_TRUE(crandle::ui::testing::waitFor([&] { return listing.load(); }));
  EXPECT_TRUE(testing::labelPaintsWhenAsked(*window))
      << "the window paints while the listing blocks";
  // The worker has to be let out of acquire before threads is destroyed, as joining it would
  // otherwise not end.
  answer.release();
  delegate.reset();
}

// Over a stalled file system a listing of Held does not end: the main window opens and paints
// all the same, holds wait for the listing, and the listing ends the wait once it answers. The
// same for the listing that showing the Held area asks for.
TEST_F(AppDelegateTest, TheMainWindowPaintsWhileAHeldListingBlocks) {
  // Has to come before launch: it replaces the holding source and the workers that the new model
  // takes over.
  const auto stall = stallHeldListings();
  auto delegate = launch(R"({"onboarded":true})");
  ASSERT_TRUE(mainShown(*delegate));
  QWidget* window = delegate->mainWindow().window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_TRUE(crandle::ui::testing::waitFor([&] { return stall->listing.load(); }));
  EXPECT_FALSE(stall->listedOnMain);
  // The worker is still inside survey, so this is the state a user would meet: the window is
  // usable while holding is not.
  EXPECT_TRUE(*delegate->model()->holdingBusy) << "holds wait for the listing";
  EXPECT_TRUE(testing::labelPaintsWhenAsked(*window))
      << "the window paints while the listing blocks";
  stall->release();
  const auto listed = [&] {
    return crandle::ui::testing::waitFor([&] {
      // The listing ends on a worker, but its result reaches the model through the loop, so the
      // loop must run between the looks at holdingBusy.
      loop.runUntilIdle();
      return !*delegate->model()->holdingBusy;
    });
  };
  EXPECT_TRUE(listed());
  EXPECT_FALSE(stall->listedOnMain);

  // Closes the gate for a second round. listing is lowered too, since the wait below would
  // otherwise be met by the first listing.
  stall->released = false;
  stall->listing = false;
  delegate->model()->expireHeldItems();  // as the Held area does when it shows
  EXPECT_TRUE(crandle::ui::testing::waitFor([&] { return stall->listing.load(); }));
  EXPECT_FALSE(stall->listedOnMain);
  EXPECT_TRUE(testing::labelPaintsWhenAsked(*window));
  stall->release();
  EXPECT_TRUE(listed());
  delegate.reset();
}

// Over a stalled file system the first run's Full Disk Access probe does not return: its window
// opens all the same, and while the monitor asks again each second none of its asks holds the
// window up; the answer shows once it comes.
TEST_F(AppDelegateTest, TheFirstRunGoesOnPaintingWhileTheAccessProbeBlocks) {
  // Shared with the probe, so the flag still exists if a call of the probe is running when the
  // test's own variables go.
  const auto answers = std::make_shared<std::atomic<bool>>(false);
  const auto delegate = launchFirstRunWindow([](const auto&) { return false; },
                                             [answers] {
                                               // Blocks while the flag is false. Once it is true
                                               // this returns at once, so asks after the release
                                               // get their answer without delay.
                                               answers->wait(false);
                                               return true;
                                             });
  QWidget* window = firstRunWindow(*delegate).glass().window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QElapsedTimer since;
  since.start();
  qint64 lastTick = 0;
  qint64 longestGap = 0;
  QTimer ticks;
  ticks.setInterval(20);
  // Measures how long the main thread was kept from its events. Ticks at 20, 40 and 540 ms give
  // gaps of 20, 20 and 500, and the longest, 500, is kept; a blocked event loop cannot deliver the
  // timer.
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, since.elapsed() - lastTick);
    lastTick = since.elapsed();
  });
  ticks.start();
  // Runs the event loop for 2.5 seconds, long enough for the monitor to ask again at its pace of
  // one ask a second.
  QTest::qWait(2500);
  // An ask that held the main thread for the monitor's full patience would make a gap of at least
  // that length. The limit is nine tenths of it: were the patience 1000 ms, a gap of 900 would
  // already fail.
  EXPECT_LT(longestGap, crandle::ui::PermissionMonitor::kPatience.count() * 9 / 10)
      << "an ask of the monitor held the window up";
  EXPECT_TRUE(testing::labelPaintsWhenAsked(*window));

  // The store lets later calls through and the notification wakes those already blocked; both are
  // needed for the answer to arrive.
  answers->store(true);
  answers->notify_all();
  screens::AccessPage* page = firstRunWindow(*delegate).view()->accessPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(crandle::ui::testing::waitFor([&] { return page->permissionStep()->granted(); }));
}

// While the start's listing of Held blocks, the Held area shows that it is reading and its
// tile no count, and showing it lists nothing again on the main thread; once the listing
// answers, both show what is held.
TEST_F(AppDelegateTest, HeldSaysItIsReadingWhileTheHeldListingBlocks) {
  const rimvale::ItemPath file = holdingMac.path("Users/ann/Downloads/a.sh");
  testing::writeText(holdingMac.host(file), "#!/bin/sh\n");
  // Held before the stall is set up and straight through the fixture's store, so this call cannot
  // block and the start's listing has exactly one item to find.
  holdingMac.holding().hold({{.path = file, .seen = std::nullopt, .title = "a.sh", .why = {}}},
                            std::nullopt, *now);
  const auto stall = stallHeldListings();
  // The fakes draw bare labels; the Held area and the sidebar checked here exist only in the
  // program's own screens.
  shownScreens = &programScreens;
  auto delegate = launch(R"({"onboarded":true})");
  ASSERT_TRUE(mainShown(*delegate));
  const std::shared_ptr<TarvikModel> model = delegate->model();
  ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return stall->listing.load(); }));
  model->area.set(Area::held);
  loop.runUntilIdle();
  // The Held area has no meta-object of its own, so it is found by its type.
  screens::HeldView* held = nullptr;
  for (QWidget* part : delegate->mainWindow().window()->findChildren<QWidget*>())
    if (auto* view = dynamic_cast<screens::HeldView*>(part)) held = view;
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(held->isVisible());
  EXPECT_FALSE(stall->listedOnMain) << "showing Held waits for the start's listing";
  EXPECT_NE(held->busyBar(), nullptr);
  EXPECT_EQ(held->emptyState(), nullptr) << "never \"Nothing held\" before the listing";
  auto* main = delegate->mainWindow().window()->findChild<screens::MainView*>();
  ASSERT_NE(main, nullptr);
  // Index 4 is Held, counting from 0 in the order status, scan, startup, access, held, log. No
  // value is not the same as 0, which would claim that nothing is held.
  EXPECT_EQ(main->sidebar().areas().at(4).count, std::nullopt);

  stall->release();
  EXPECT_TRUE(crandle::ui::testing::waitFor([&] {
    loop.runUntilIdle();
    return !*model->holdingBusy;
  }));
  EXPECT_FALSE(stall->listedOnMain);
  EXPECT_EQ(held->busyBar(), nullptr);
  EXPECT_NE(held->card(), nullptr);
  // The row and the sidebar's count both come to 1, the one file held at the top of the test.
  EXPECT_EQ(held->list().numberOfRows(), 1);
  EXPECT_EQ(main->sidebar().areas().at(4).count, 1);
  delegate.reset();
}

TEST_F(AppDelegateTest, ClosingTheFirstRunByHandFinishesIt) {
  const auto delegate = launchFirstRunWindow([](const auto&) { return false; });
  // Closed with neither a quit nor a relaunch under way, so it counts as the user's own choice to
  // end the first run without a scan.
  firstRunWindow(*delegate).glass().window()->close();
  loop.runUntilIdle();
  // The hand-over may come on a later turn of the event loop. A wait that runs out is not an error
  // by itself; the check after it reports it.
  crandle::ui::testing::waitFor([&] { return delegate->firstRun() == nullptr; }, 1);
  EXPECT_EQ(delegate->firstRun(), nullptr);
  EXPECT_TRUE(delegate->model()->settings->onboarded);
  EXPECT_TRUE(mainShown(*delegate));
  EXPECT_EQ(*delegate->model()->area, Area::status);
  EXPECT_TRUE(std::holds_alternative<ScanPhase::Idle>(delegate->model()->scanPhase->value));
}

TEST_F(AppDelegateTest, QuitAndReopenStartsTheProgramWithItsArgumentsThenQuits) {
  testing::ProbeOutput output;
  const auto delegate = launchFirstRunWindow([](const std::vector<std::string>& again) {
    // Starts a real process that reports the arguments it received. The path with a space has to
    // arrive as one argument, which shows that no shell split it.
    return startDetached(TARVIK_ARGUMENT_PROBE, again);
  });
  screens::FirstRunWindow& window = firstRunWindow(*delegate);
  // Clicks the bar's first button, which at step 1 without access is the one to quit and reopen.
  QTest::mouseClick(window.view()->barButtons().front(), Qt::LeftButton);
  EXPECT_EQ(output.wait(), (std::vector<std::string>{"--mac", "/Users/a b/Mac"}));
  EXPECT_EQ(quits, 1);
  // After a successful relaunch, closing this window must not finish the run, or the new instance
  // would find it completed and skip the remaining steps.
  window.glass().window()->close();
  EXPECT_FALSE(delegate->model()->settings->onboarded) << "the new instance resumes the first run";
  EXPECT_FALSE(mainShown(*delegate));
}

TEST_F(AppDelegateTest, ARelaunchThatDoesNotStartLeavesTheFirstRunToHandOverOnClose) {
  const auto delegate = launchFirstRunWindow([](const std::vector<std::string>& again) {
    // No such program exists, so the start returns false and the delegate must neither quit nor
    // mark the first run as left.
    return startDetached("/nonexistent/tarvik", again);
  });
  screens::FirstRunWindow& window = firstRunWindow(*delegate);
  window.flow().perform(FirstRun::Action::quitAndReopen);
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(window.glass().isVisible());
  // The failed relaunch left the window as it was, so a close by hand still finishes the run and
  // starts the program normally.
  window.glass().window()->close();
  loop.runUntilIdle();
  EXPECT_TRUE(delegate->model()->settings->onboarded);
  EXPECT_TRUE(mainShown(*delegate)) << "not a process with no window and no tray item";
  EXPECT_NE(delegate->status(), nullptr);
}

TEST_F(AppDelegateTest, EveryNotificationRouteEndsAtTheMainWindow) {
  const auto delegate = launch(R"({"onboarded":true,"showIcon":true})", {"--login-item"});
  const auto& model = delegate->model();

  // The part before the bar names the route and the rest is its path: this one chooses the startup
  // area and leaves /L/x.plist as the pending selection.
  delegate->routeCommand("startup|/L/x.plist");
  EXPECT_EQ(*model->area, Area::startup);
  EXPECT_EQ(model->pendingSelection, "/L/x.plist");
  EXPECT_TRUE(mainShown(*delegate));

  delegate->routeCommand("download|/U/d/a.pkg");
  EXPECT_EQ(*model->offered, rimvale::ItemPath("/U/d/a.pkg"));
  EXPECT_EQ(*model->area, Area::scan);

  // The download route had already chosen the scan area, so the area is changed first to let the
  // plain scan route show its own effect.
  model->area.set(Area::log);
  delegate->routeCommand("scan");
  EXPECT_EQ(*model->area, Area::scan);

  // A narrower filter could hide some of the many items the route is about; set here, it shows
  // that the route returns to the full list.
  model->setFilter(StartupList::Filter::look);
  delegate->routeCommand("startup-many");
  EXPECT_EQ(*model->filter, StartupList::Filter::all);
  EXPECT_EQ(*model->area, Area::startup);

  // With the window closed and the area on the log, an unknown command is seen to open the window
  // and change nothing else.
  delegate->mainWindow().close();
  model->area.set(Area::log);
  delegate->routeCommand("zzz");
  EXPECT_EQ(*model->area, Area::log);
  EXPECT_TRUE(mainShown(*delegate));
}

TEST_F(AppDelegateTest, ClosingTheMainWindowKeepsRunningAndAReopenBringsItBack) {
  const auto delegate = launch(R"({"onboarded":true})");
  ASSERT_TRUE(mainShown(*delegate));
  delegate->mainWindow().window()->close();
  EXPECT_FALSE(mainShown(*delegate));
  EXPECT_EQ(quits, 0);
  delegate->reopen();
  EXPECT_TRUE(mainShown(*delegate));
  // One view from the launch and one from the reopen: the content is made anew after a close and
  // not kept.
  EXPECT_EQ(log.mainViews, 2);
  EXPECT_EQ(crandle::ui::UiEnv::accent(delegate->mainWindow().window()).name,
            delegate->model()->context->accent().name)
      << "the view built again is in the application's accent";
}

TEST_F(AppDelegateTest, WithoutATrayClosingTheMainWindowQuitsAskingFirstWhileWorkRuns) {
  log.trayMissing = true;
  const auto delegate = launch(R"({"onboarded":true})");
  ASSERT_TRUE(mainShown(*delegate));
  // Set by hand in place of a real hold, so the test decides exactly when work begins and ends.
  delegate->model()->holdingBusy.set(true);
  delegate->mainWindow().window()->close();
  EXPECT_TRUE(mainShown(*delegate)) << "a hold runs: asked first";
  EXPECT_EQ(quits, 0);
  // Asked in the kit's question sheet over the window.
  ASSERT_TRUE(delegate->quitQuestion());
  EXPECT_EQ(delegate->quitQuestion()->line, Words::quitWhileBusy());
  ASSERT_NE(delegate->quitSheet(), nullptr);
  ASSERT_NE(delegate->quitSheet()->sheet(), nullptr);
  EXPECT_EQ(delegate->quitSheet()->dialog()->parentWidget(), delegate->mainWindow().window());
  // The identity is compared and not just the text, since a second close that replaced the
  // question with an equal one would look the same.
  const auto first = delegate->quitQuestion()->id;
  delegate->mainWindow().window()->close();
  EXPECT_EQ(delegate->quitQuestion()->id, first) << "asked once";
  EXPECT_EQ(quits, 0);

  // The work ends while the question is open: its line says so.
  delegate->model()->holdingBusy.set(false);
  ASSERT_TRUE(delegate->quitQuestion());
  EXPECT_EQ(delegate->quitQuestion()->line, Words::quitWorkDone());
  EXPECT_EQ(delegate->quitQuestion()->title,
            Words::quitAsk(delegate->model()->context->product().name));
  delegate->model()->holdingBusy.set(true);
  EXPECT_EQ(delegate->quitQuestion()->line, Words::quitWhileBusy()) << "it follows the work";
  delegate->quitSheet()->sheet()->confirmButton()->click();
  EXPECT_EQ(quits, 1);
  // The application's quit closes every window first, and a window that refuses stops it.
  delegate->mainWindow().window()->close();
  EXPECT_FALSE(mainShown(*delegate)) << "quitting was chosen: the window lets the quit through";
  // The first came from the confirm button. The close that is now let through asks for quit again,
  // as closing does without a tray, which makes two.
  EXPECT_EQ(quits, 2);

  // With the work over, the reopened window closes without a question and the count goes from 2 to
  // 3.
  delegate->model()->holdingBusy.set(false);
  delegate->reopen();
  delegate->mainWindow().window()->close();
  EXPECT_FALSE(mainShown(*delegate));
  EXPECT_EQ(quits, 3) << "nothing runs: closing quits at once";
}

TEST_F(AppDelegateTest, TheMainWindowsMenuButtonAndAltOpenTheStandardMenus) {
  const auto delegate = launch(R"({"onboarded":true})");
  crandle::ui::GlassFrame* window = delegate->mainWindow().window();
  ASSERT_NE(window->menuButton(), nullptr);
  QMenu* popup = window->menuPopup();
  ASSERT_NE(popup, nullptr);
  std::vector<std::string> menus;
  std::vector<std::string> entries;
  // The popup's own actions are the menus, and each one's submenu holds the entries. Separators
  // are left out because they have no text to compare.
  for (QAction* menu : popup->actions()) {
    menus.push_back(menu->text().toStdString());
    for (QAction* entry : menu->menu()->actions())
      if (!entry->isSeparator()) entries.push_back(entry->text().toStdString());
  }
  const std::string name = delegate->model()->context->product().name;
  EXPECT_EQ(menus, (std::vector<std::string>{name, "Edit", "Window"}));
  // Looks for a few entries by name, so the menus can gain others without a change here.
  for (const std::string& wanted : {std::string("Check Again"), std::string("Settings\u2026"),
                                    "Quit " + name, std::string("Find"), std::string("Close")})
    EXPECT_NE(std::ranges::find(entries, wanted), entries.end()) << wanted;

  QTest::mouseClick(window->menuButton(), Qt::LeftButton);
  EXPECT_TRUE(popup->isVisible());
  popup->hide();
  // Alt is pressed and released with nothing in between, which is what opens the menus from the
  // keyboard.
  QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(window, Qt::Key_Alt);
  EXPECT_TRUE(popup->isVisible());
  popup->hide();
  // Alt with another key is that key's shortcut, not the menus.
  QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);
  QTest::keyRelease(window, Qt::Key_Alt);
  EXPECT_FALSE(popup->isVisible());

  // The window's opening has already refreshed once, so the check is on the increase and not on a
  // fixed count.
  const int before = looks;
  popup->actions().front()->menu()->actions().front()->trigger();
  loop.runUntilIdle();
  EXPECT_EQ(looks, before + 1) << "Check Again looks again";
}

TEST_F(AppDelegateTest, ARelaunchQuitsOnlyOnceTheNewInstanceStarted) {
  const auto delegate = launch(R"({"onboarded":false})", {"--mac", "/m"});
  startWorks = false;
  // The start is refused, so the call reports false and nothing quits; the program stays in its
  // first run.
  EXPECT_FALSE(delegate->relaunchApp());
  EXPECT_EQ(quits, 0);
  startWorks = true;
  // Goes through the callback the first run was given, which shows that the screen's reopen and
  // the delegate's relaunch are the same path.
  EXPECT_TRUE(log.firstRun->reopen());
  EXPECT_EQ(quits, 1);
  // Two entries, since the refused attempt was recorded as well, and both without the program's
  // own path.
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"--mac", "/m"}, {"--mac", "/m"}}));
}

TEST_F(AppDelegateTest, TheSettingsWindowKeepsTheTabChosenLast) {
  ProgramScreens program;
  shownScreens = &program;
  const auto delegate = launch(R"({"onboarded":true})");
  const auto shown = [&] {
    // Looked up at each use because the content is made anew when the window opens again; a
    // pointer kept from before would refer to the old one.
    return dynamic_cast<screens::SettingsRoot*>(delegate->settingsWindow().content());
  };
  delegate->openSettings();
  crandle::ui::GlassFrame* window = delegate->settingsWindow().window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Settings");
  EXPECT_EQ(window->width(), 640);
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->shell()->selection(), "general");
  // Chip 1 is the second tab, Checks. The choice has to outlive the window's close just below.
  shown()->shell()->chips()->choose(1);
  delegate->settingsWindow().close();

  // Opened again without a tab (as the panel does): a fresh Checks tab.
  delegate->openSettings();
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->shell()->selection(), "checks");
  const auto* checks = dynamic_cast<screens::ChecksTab*>(shown()->tab());
  ASSERT_NE(checks, nullptr);
  EXPECT_FALSE(checks->checking());

  // A tab asked for while the window shows another switches the open window.
  delegate->openSettings(screens::SettingsTab::about);
  // Kept to compare with the content after the next call: the same pointer means that the open
  // view switched tabs and was not rebuilt.
  screens::SettingsRoot* root = shown();
  EXPECT_EQ(root->shell()->selection(), "about");
  delegate->openSettings(screens::SettingsTab::checks);
  EXPECT_EQ(shown(), root);
  EXPECT_EQ(root->shell()->selection(), "checks");
  EXPECT_TRUE(window->isVisible());

  QApplication::setActiveWindow(window);
  // The window becomes active only once events have run, and Escape as a shortcut needs an active
  // window.
  ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return window->isActiveWindow(); }));
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_FALSE(delegate->settingsWindow().isVisible());
}

// The window's own close and minimize buttons cover none of the content's controls.
void expectButtonsClear(const crandle::ui::GlassWindow& glass, const std::string& where) {
  crandle::ui::GlassFrame* window = glass.window();
  int controls = 0;
  for (QWidget* control : glass.content()->findChildren<QWidget*>()) {
    // A control takes the mouse: a button, something the keyboard reaches, a chip row.
    if (control->focusPolicy() == Qt::NoFocus && !dynamic_cast<QAbstractButton*>(control) &&
        !dynamic_cast<crandle::ui::ChipPicker*>(control))
      continue;
    // Asks whether the control would show within the window, so parts of a hidden page are not
    // measured.
    if (!control->isVisibleTo(window)) continue;
    ++controls;
    // Controls can be nested deeply, so their rectangle is moved into the window's coordinates
    // before it is compared with the buttons.
    const QRect frame(control->mapTo(window, QPoint(0, 0)), control->size());
    for (const QAbstractButton* own :
         {window->closeButton(), window->minimizeButton(), window->menuButton()}) {
      // A window may have no such button, for instance no menu button, and then there is nothing
      // to overlap.
      if (own) {
        EXPECT_FALSE(frame.intersects(own->geometry()))
            << where << ": " << control->metaObject()->className() << " "
            << control->accessibleName().toStdString() << " under "
            << own->accessibleName().toStdString();
      }
    }
  }
  // Without this a view with no controls, or a filter that let none through, would pass without a
  // single comparison.
  EXPECT_GT(controls, 0) << where;
}

TEST_F(AppDelegateTest, TheWindowsOwnButtonsStandClearOfEveryControl) {
  ProgramScreens program;
  shownScreens = &program;
  const auto delegate = launch(R"({"onboarded":true})");
  ASSERT_TRUE(mainShown(*delegate));
  for (const Area area :
       {Area::status, Area::scan, Area::startup, Area::access, Area::held, Area::log}) {
    delegate->model()->area.set(area);
    // Lets the new area be laid out first; measured at once, the controls could still have the
    // places of before.
    QApplication::processEvents();
    expectButtonsClear(delegate->mainWindow(), std::string(base::rawText(area)));
  }
  for (const screens::SettingsTab tab :
       {screens::SettingsTab::general, screens::SettingsTab::checks, screens::SettingsTab::about}) {
    delegate->openSettings(tab);
    QApplication::processEvents();
    expectButtonsClear(delegate->settingsWindow(), "settings");
  }
}

TEST_F(AppDelegateTest, EveryWindowHasItsButtonsAtTheLeadingCorner) {
  ProgramScreens program;
  shownScreens = &program;
  // The file exists but does not say that the first run is done, so the launch opens the first
  // run's window; the settings and main windows are then opened beside it.
  const auto delegate = launch("{}");
  const auto atLeadingCorner = [](const crandle::ui::GlassWindow& glass) {
    const crandle::ui::GlassFrame* window = glass.window();
    // In a window 640 wide the close button's right edge must lie below 320, and the minimize
    // button must start further to the right.
    return window != nullptr && window->isVisible() &&
           window->closeButton()->geometry().right() < window->width() / 2 &&
           window->closeButton()->x() < window->minimizeButton()->x();
  };
  EXPECT_TRUE(atLeadingCorner(firstRunWindow(*delegate).glass())) << "first run";
  delegate->openSettings(screens::SettingsTab::general);
  QApplication::processEvents();
  EXPECT_TRUE(atLeadingCorner(delegate->settingsWindow())) << "settings";
  delegate->showMainWindow();
  QApplication::processEvents();
  EXPECT_TRUE(atLeadingCorner(delegate->mainWindow())) << "main";
}

TEST_F(AppDelegateTest, TheMenuBarSwitchHidesTheStatusItemAtOnce) {
  // The answer is fixed here because the live one would depend on the desktop the test runs on.
  ProgramScreens program({}, [] { return true; });  // a desktop with a tray
  shownScreens = &program;
  const auto delegate = launch(R"({"onboarded":true,"showIcon":true})");
  ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return delegate->status() != nullptr; }));
  ASSERT_TRUE(delegate->status()->isVisible());
  delegate->openSettings(screens::SettingsTab::general);
  auto* root = dynamic_cast<screens::SettingsRoot*>(delegate->settingsWindow().content());
  ASSERT_NE(root, nullptr);
  // Clicks the switch itself, so the whole way is covered: switch, model settings, delegate,
  // status item. No loop runs before the check, so the item has to hide within the click.
  QTest::mouseClick(root->menuBarCard()->showSwitch()->control(), Qt::LeftButton);
  EXPECT_FALSE(delegate->status()->isVisible());
  EXPECT_NE(app->files["settings.json"].find("\"showIcon\":false"), std::string::npos);
}

TEST_F(AppDelegateTest, TheStatusItemFollowsShowIcon) {
  const auto delegate = launch(R"({"onboarded":true,"showIcon":true})", {"--login-item"});
  TarvikSettings changed = *delegate->model()->settings;
  changed.showIcon = false;
  delegate->model()->setSettings(changed);
  EXPECT_FALSE(log.statusVisible);
  // Calls what the status item was given, as a click in its panel would; the callback has to work
  // even while the item is hidden.
  log.status->showMainWindow();
  EXPECT_TRUE(mainShown(*delegate));
}

}  // namespace
}  // namespace tarvik
