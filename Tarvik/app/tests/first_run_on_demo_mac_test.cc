// From end to end on a demo Mac laid out in a temporary folder, over the live sources, Qt's
// loop and worker threads: a fresh data folder starts the first run; going through it to Run a
// Quick Scan opens the main window on Status with the scan running; the next launch over the
// same data folder starts normally. Launched with the Info.plist the build ships, every screen
// that names the product names it. A look, a scan and holds as a person makes them, with every
// window drawn on the way, leave no Qt warning.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>

#include "CrandleUI/action_bar.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/app/app_delegate.h"
#include "Tarvik/app/qt_main_loop.h"
#include "Tarvik/app/screens/program_screens.h"
#include "Tarvik/live/host_data_folder.h"
#include "Tarvik/live/live_sources.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/logic/main_window.h"
#include "Tarvik/screens/onboarding/onboarding_view.h"
#include "demo/demo_mac.h"
#include "mac-adapters/text/catalog_search.h"
#include "platform/main_bundle.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using crandle::ui::testing::waitFor;

class FirstRunOnDemoMacTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool catalog = (TextCatalog::useSearch(liveCatalogSearch()), true);
    (void)catalog;
    ASSERT_EQ(demo::layOutDemoMac(mac(), demo::Layout::fresh), std::nullopt);
  }

  // The workers still running hand their results to the loop before it goes.
  void TearDown() override {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
  }

  std::string mac() const { return temporary.at("mac"); }
  std::string data() const {
    return mac() + "/Users/fixture/Library/Application Support/com.example.tarvik";
  }

  // A delegate launched as the program launches, over the demo Mac's live sources.
  std::unique_ptr<AppDelegate> launch(TarvikModel::Context context = testing::testContext()) {
    context_ = context;
    auto delegate = std::make_unique<AppDelegate>(DelegateSetup{
        .context = std::move(context),
        .screens = &screens,
        .arguments = {"/usr/bin/tarvik"},
        .makeModel = [this] { return makeModel(); },
        .startAgain = [](const auto&) { return false; },
        .quit = [] {},
        .fullDiskAccess = [] { return false; },
    });
    delegate->finishLaunching();
    return delegate;
  }

  std::shared_ptr<TarvikModel> makeModel() {
    auto sources = makeLiveSources({.mac = {.kind = platform::MacChoice::Kind::demo,
                                            .folder = mac(),
                                            .user = std::string(platform::kDemoUser)},
                                    .dataFolder = data(),
                                    .bundleId = "com.example.tarvik",
                                    .resources = TARVIK_RESOURCES_FOLDER,
                                    .info = std::nullopt,
                                    .shortVersion = std::nullopt});
    EXPECT_TRUE(sources);
    sources->trustKey = [] { return std::optional<TrustKey>(); };
    auto folder = HostDataFolder::open(data(), std::nullopt);
    auto computer = HostDataFolder::open(temporary.at("state"), std::nullopt);
    EXPECT_TRUE(folder && computer);
    return TarvikModel::make(context_, std::move(*sources), {}, system.calls(), loop, workers,
                             {.app = std::make_shared<HostDataFolder>(std::move(*folder)),
                              .computer = std::make_shared<HostDataFolder>(std::move(*computer))});
  }

  static bool mainShown(AppDelegate& delegate) {
    return delegate.mainWindow().window() && delegate.mainWindow().isVisible();
  }

  TarvikModel::Context context_;
  platform::testing::TemporaryFolder temporary;
  testing::RecordingSystem system;
  QtMainLoop loop{(crandle::ui::testing::ensureApplication(), qApp)};
  PoolWorkers workers;
  ProgramScreens screens;
};

TEST_F(FirstRunOnDemoMacTest, AFreshDataFolderRunsTheFirstRunIntoAQuickScanOnce) {
  {
    const auto delegate = launch();
    auto* front = dynamic_cast<FirstRunFront*>(delegate->firstRun());
    ASSERT_NE(front, nullptr) << "a fresh data folder starts the first run";
    EXPECT_FALSE(mainShown(*delegate));
    screens::FirstRunWindow& window = front->window();
    QWidget* frame = window.glass().window();
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(waitFor([&] { return frame->isActiveWindow(); }));

    QTest::keyClick(frame, Qt::Key_Return);  // Next
    QTest::keyClick(frame, Qt::Key_Escape);  // Not Now: no Full Disk Access on the demo Mac
    ASSERT_EQ(*window.flow().step, 2);
    QAbstractButton* quickScan = window.view()->barButtons().back();
    ASSERT_EQ(quickScan->text(), "Run a Quick Scan");
    // What the scan found when it started: the main window opened on Status.
    std::optional<std::pair<Area, bool>> atStart;
    const Observation started = delegate->model()->scanPhase.observe([&](const ScanPhase& phase) {
      if (!atStart && std::holds_alternative<ScanPhase::Running>(phase.value))
        atStart = {*delegate->model()->area, mainShown(*delegate)};
    });
    QTest::mouseClick(quickScan, Qt::LeftButton);

    ASSERT_TRUE(atStart);
    EXPECT_EQ(atStart->first, Area::status);
    EXPECT_TRUE(atStart->second);
    EXPECT_TRUE(mainShown(*delegate));
    EXPECT_TRUE(std::holds_alternative<ScanPhase::Running>(delegate->model()->scanPhase->value));
    EXPECT_EQ(*delegate->model()->lastPlan, ScanPlan::quick());
    EXPECT_FALSE(delegate->model()->scheduledRunning);
    EXPECT_EQ(*delegate->model()->area, Area::scan) << "a scan the user starts shows its progress";
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(waitFor([&] { return delegate->firstRun() == nullptr; }));
    EXPECT_TRUE(waitFor(
        [&] {
          return std::holds_alternative<ScanPhase::Done>(delegate->model()->scanPhase->value);
        },
        60));
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  const auto again = launch();
  EXPECT_EQ(again->firstRun(), nullptr) << "the next launch starts normally";
  EXPECT_TRUE(again->model()->settings->onboarded);
  EXPECT_TRUE(mainShown(*again));
  EXPECT_TRUE(waitFor([&] { return again->status() != nullptr; })) << "once its first frame shows";
}

// The context the program makes, from the Info.plist in the build tree's resource folder.
TarvikModel::Context shippedContext() {
  platform::MainBundle::useBuildTreeFolder(TARVIK_RESOURCES_FOLDER);
  return std::make_shared<const crandle::ui::AppContext>(
      "com.example.tarvik", crandle::AccentPair::tarvik, crandle::OwnerConfig::main(),
      std::vector<std::string>(), false,
      crandle::StoreFolders::Places{
          .mac = std::nullopt, .dataHome = "/nonexistent/data", .workingFolder = "/"});
}

QStringList labelTexts(const QWidget& window) {
  QStringList texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
  return texts;
}

// A text that stands in for a missing name: a lone "?" or an empty "()".
bool missesAName(const QString& text) {
  static const QRegularExpression lone(R"((^|[\s(])\?([\s.,)]|$)|\(\))");
  return lone.match(text).hasMatch();
}

TEST_F(FirstRunOnDemoMacTest, TheShippedInfoPlistNamesTheProductOnEveryScreen) {
  const auto delegate = launch(shippedContext());
  auto* front = dynamic_cast<FirstRunFront*>(delegate->firstRun());
  ASSERT_NE(front, nullptr);
  QWidget* frame = front->window().glass().window();
  EXPECT_EQ(frame->windowTitle().toStdString(), "Tarvik");
  QApplication::setActiveWindow(frame);
  ASSERT_TRUE(waitFor([&] { return frame->isActiveWindow(); }));
  QTest::keyClick(frame, Qt::Key_Return);  // Next: the access step
  const QStringList access = labelTexts(*frame);
  EXPECT_TRUE(access.contains("Turn on Tarvik in the list.")) << access.join('|').toStdString();

  delegate->openSettings(screens::SettingsTab::about);
  QWidget* settings = delegate->settingsWindow().window();
  ASSERT_NE(settings, nullptr);
  const QStringList about = labelTexts(*settings);
  crandle::ui::testing::savePng(crandle::ui::testing::render(*settings), "shipped-about-tab");
  EXPECT_TRUE(about.contains("Version " TARVIK_VERSION " (1)")) << about.join('|').toStdString();
  EXPECT_TRUE(
      about.contains("Tarvik shows what starts by itself on your Mac and checks files "
                     "against rules for known Mac malware. Part of Quodlane."));

  delegate->showMainWindow();
  ASSERT_NE(delegate->mainWindow().window(), nullptr);
  const QStringList titles = {frame->windowTitle(), settings->windowTitle(),
                              delegate->mainWindow().window()->windowTitle()};
  EXPECT_EQ(titles.back().toStdString(), "Tarvik");
  for (const QString& text : access + about + titles) {
    EXPECT_FALSE(missesAName(text)) << text.toStdString();
  }
}

// Every Qt warning, critical or fatal message while it lives, but for the two the offscreen
// platform gives itself: it raises no window and has no tray of its own.
class WarningCatch {
 public:
  WarningCatch() { previous_ = qInstallMessageHandler(&WarningCatch::note); }
  ~WarningCatch() { qInstallMessageHandler(previous_); }
  static const QStringList& caught() { return caught_; }

 private:
  static void note(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    if (message == "This plugin does not support raise()" ||
        message.contains("QPlatformNativeInterface::systemTrayWindowChanged"))
      return;
    caught_ << message;
  }
  static inline QStringList caught_;
  QtMessageHandler previous_;
};

TEST_F(FirstRunOnDemoMacTest, ALookAScanAndHoldsDrawnOnScreenLogNoQtWarning) {
  const WarningCatch warnings;
  const auto delegate = launch();
  auto* front = dynamic_cast<FirstRunFront*>(delegate->firstRun());
  ASSERT_NE(front, nullptr);
  QWidget* first = front->window().glass().window();
  QApplication::setActiveWindow(first);
  ASSERT_TRUE(waitFor([&] { return first->isActiveWindow(); }));
  first->repaint();
  QTest::keyClick(first, Qt::Key_Return);
  QTest::keyClick(first, Qt::Key_Escape);
  first->repaint();
  QTest::mouseClick(front->window().view()->barButtons().back(), Qt::LeftButton);
  TarvikModel& model = *delegate->model();
  QWidget* main = delegate->mainWindow().window();
  // Waits up to `seconds` for `done` while the main window keeps being drawn.
  const auto drawnUntil = [&](const std::function<bool()>& done, double seconds = 60) {
    return waitFor(
        [&] {
          main->repaint();
          return done();
        },
        seconds);
  };
  ASSERT_TRUE(
      drawnUntil([&] { return std::holds_alternative<ScanPhase::Done>(model.scanPhase->value); }));
  ASSERT_TRUE(drawnUntil([&] { return model.startup->has_value(); }));
  QApplication::setActiveWindow(main);
  ASSERT_TRUE(waitFor([&] { return main->isActiveWindow(); }));
  QTest::keyClick(main, Qt::Key_Return);  // Review
  ASSERT_TRUE(drawnUntil([&] { return *model.reviewing; }));
  QTest::keyClick(main, Qt::Key_Return);  // Hold what is ticked
  ASSERT_TRUE(drawnUntil([&] { return !model.held->empty(); }));
  const std::size_t heldFiles = model.held->size();
  // A startup item that can be held, asked for as a notice asks for it.
  const auto& entries = (*model.startup)->entries;
  const auto holdable = std::ranges::find_if(entries, [](const StartupEntry& entry) {
    return screens::showsHoldBar(Area::startup, &entry);
  });
  ASSERT_NE(holdable, entries.end());
  model.showStartupItem(holdable->id());
  // The hold bar of the chosen startup item.
  crandle::ui::ActionBar* bar = nullptr;
  ASSERT_TRUE(drawnUntil(
      [&] {
        for (QWidget* part : main->findChildren<QWidget*>())
          if (auto* shown = dynamic_cast<crandle::ui::ActionBar*>(part);
              shown && shown->isVisible())
            bar = shown;
        return bar != nullptr;
      },
      5))
      << "area " << static_cast<int>(*model.area);
  QTest::mouseClick(bar->button(), Qt::LeftButton);
  ASSERT_TRUE(drawnUntil([&] { return model.held->size() > heldFiles; }));
  for (const Qt::Key area : {Qt::Key_1, Qt::Key_2, Qt::Key_4, Qt::Key_5, Qt::Key_6}) {
    QTest::keyClick(main, area, Qt::ControlModifier);
    drawnUntil([] { return false; }, 0.3);  // each area drawn for a moment
  }
  EXPECT_TRUE(warnings.caught().isEmpty()) << warnings.caught().join('\n').toStdString();
}

}  // namespace
}  // namespace tarvik
