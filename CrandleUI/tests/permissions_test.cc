/*
 * Exercises the permission monitor and the step widget that shows its state. The monitor tests
 * feed it a fake answer and a manual clock, so re-tests and polls run when the test advances time,
 * while folder events and the probe thread are real and have to be waited for. The widget tests
 * build steps on a shared stage, switch them with setGranted, and read back hints, buttons,
 * accessibility data or rendered pixels. Fades run on the stage's clock, so pixels after a grant
 * settle only once that clock is advanced.
 */
#include "CrandleUI/permissions.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <memory>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/testing/recording_calls.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "testing/scoped_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

const Product kProduct{"Tarvik", "Vaskel"};

TEST(PermissionMonitorTest, ItPublishesChangesAsASignalAndIsNudgedByItsFolders) {
  testing::ensureApplication();
  QTemporaryDir folder;
  auto clock = std::make_shared<ManualClock>();
  bool answer = true;
  PermissionMonitor monitor(
      Permission::fullDiskAccess(), [&] { return answer; }, nullptr, clock,
      QStringList{folder.path(), folder.path() + "/missing"});
  // Waiting here also makes sure the watch exists before the file below is created; a change made
  // earlier would go unnoticed.
  ASSERT_TRUE(testing::waitFor([&] {
    return monitor.watchedFolders() == QStringList{folder.path()};
  })) << "the watch is set up on the probe thread, the missing folder left out";
  std::vector<bool> signalled;
  QObject::connect(&monitor, &PermissionMonitor::grantedChanged,
                   [&](bool granted) { signalled.push_back(granted); });
  // The answer is still true, so this re-test must publish nothing: the signal stands for a
  // change, not for a finished test.
  monitor.refresh();
  EXPECT_TRUE(signalled.empty());

  answer = false;
  // Creating a file changes the watched folder. The notice arrives in real time, but the re-test
  // it causes is put on the manual clock, so the test first waits for a pending timer and then
  // advances past its delay.
  QFile(folder.path() + "/TCC.db").open(QIODevice::WriteOnly);
  ASSERT_TRUE(testing::waitFor([&] { return clock->pendingTimers() > 0; }));
  EXPECT_TRUE(monitor.granted());  // not before the re-test
  clock->advance(0.4);
  EXPECT_FALSE(monitor.granted());
  EXPECT_EQ(signalled, std::vector<bool>{false});
  // Polling is on now that the permission is missing, so a later grant can be noticed without a
  // folder event.
  EXPECT_TRUE(monitor.polling());
}

// A test that opens a file of a volume which stopped answering does not return. The window
// waits for it once, for the patience, and no later test waits while it is held up; its answer
// is published when it comes.
TEST(PermissionMonitorTest, ATestHeldUpOnTheDiskHoldsTheCallerUpOnceAndIsPublishedLate) {
  testing::ensureApplication();
  // Shared ownership keeps the flag alive for as long as the probe's function holds it, whichever
  // thread that runs on.
  const auto answers = std::make_shared<std::atomic<bool>>(false);
  std::atomic<int> tests = 0;
  auto clock = std::make_shared<ManualClock>();
  QElapsedTimer made;
  made.start();
  PermissionMonitor monitor(
      Permission::fullDiskAccess(),
      [answers, &tests] {
        ++tests;
        // Blocks while the flag is false. Once it is true, later calls return at once, which lets
        // the second test finish without further help.
        answers->wait(false);
        return true;
      },
      nullptr, clock, QStringList{});
  // The constructor runs the first test itself, so the wait for the patience is already spent by
  // the time it returns.
  EXPECT_GE(made.elapsed(), PermissionMonitor::kPatience.count());
  EXPECT_FALSE(monitor.granted()) << "no answer yet: not granted";
  std::vector<bool> signalled;
  QObject::connect(&monitor, &PermissionMonitor::grantedChanged,
                   [&](bool granted) { signalled.push_back(granted); });

  QElapsedTimer asked;
  asked.start();
  monitor.refresh();
  // Each step moves the manual clock by a whole poll interval and takes next to no real time, so
  // any real delay measured below would come from waiting on the held-up test.
  for (int poll = 0; poll < 3; ++poll) clock->advance(GrantMonitor::kPollInterval);
  EXPECT_LT(asked.elapsed(), PermissionMonitor::kPatience.count() / 2)
      << "no test waits while one is held up";
  EXPECT_EQ(tests, 1);

  // The store has to come before the notification: a woken waiter checks the value again and goes
  // back to sleep if it is still false.
  answers->store(true);
  answers->notify_all();
  ASSERT_TRUE(testing::waitFor([&] { return monitor.granted(); }));
  // Just one entry: the missing answer was never published as a false, and the second test's equal
  // answer adds no signal.
  EXPECT_EQ(signalled, std::vector<bool>{true});
  EXPECT_TRUE(testing::waitFor([&] { return tests == 2; }))
      << "the tests asked meanwhile ran once, after the held-up one";
}

TEST(PermissionMonitorTest, OpenSettingsOpensExactlyThePermissionsLink) {
  testing::CallRecord record;
  PermissionMonitor fullDisk(
      Permission::fullDiskAccess(), [] { return false; }, nullptr, std::make_shared<ManualClock>(),
      QStringList{});
  // The link lands in the record rather than being launched, so the whole string can be compared.
  fullDisk.openSettings(testing::recordingCalls(record));
  EXPECT_EQ(record.opened, QStringList{"x-apple.systempreferences:com.apple.preference."
                                       "security?Privacy_AllFiles"});
}

TEST(PermissionMonitorTest, OnlyFullDiskAccessCanBeGrantedOnLinux) {
  EXPECT_FALSE(isGranted(Permission::microphone()));
  EXPECT_FALSE(isGranted(Permission::screenRecording()));
  EXPECT_FALSE(isGranted(Permission::accessibility(26)));
  // This link stops at the general security page, without a part after a question mark such as the
  // full disk link has.
  EXPECT_EQ(Links::of(Permission::microphone()),
            "x-apple.systempreferences:com.apple.preference.security");
}

// Gives each test a fresh stage and counters that the step's callbacks raise. Reduced motion is
// the default here, yet a grant still fades in that mode, so tests that read pixels afterwards
// must advance the stage's clock.
class PermissionStepTest : public ::testing::Test {
 protected:
  PermissionStepTest() : stage_(QSize(560, 560)) {
    UiEnv::setReduceMotionOverride(&stage_.root(), true);
  }

  // Builds a step owned by the stage's root, which deletes it. Every step gets the same geometry,
  // so a second one lies over the first. The default for openAvailable fixes the answer, keeping
  // tests independent of the desktop they run on; std::nullopt leaves the choice to the step.
  PermissionStep* step(const Permission& permission, bool granted, bool withReopen,
                       bool returnOpens, std::optional<bool> openAvailable = true) {
    std::optional<std::function<void()>> reopen;
    // The optional stays empty unless asked for, which is how a step is told that it has no reopen
    // action.
    if (withReopen) reopen = [this] { ++reopens_; };
    auto* made = new PermissionStep(
        permission, kProduct, "Allow Full Disk Access", "Tarvik reads your startup items.",
        "key.fill", granted, reopen, returnOpens, [this] { ++opens_; }, &stage_.root(),
        openAvailable);
    made->setGeometry(20, 10, 520, 540);
    return made;
  }

  testing::Stage stage_;
  int opens_ = 0;
  int reopens_ = 0;
};

TEST_F(PermissionStepTest, TheStuckHintFitsThePermissionAndGoesWhenGranted) {
  const QString notListed = QString::fromStdString(Copy::Permission::notListed("Tarvik"));
  const QString stuck = QString::fromStdString(Copy::Permission::stuck("Tarvik"));
  const QString again = QString::fromStdString(Copy::Permission::stuckAddAgain("Tarvik"));
  EXPECT_EQ(step(Permission::screenRecording(), false, false, false)->hints(),
            (QStringList{notListed, stuck}));
  PermissionStep* fullDisk = step(Permission::fullDiskAccess(), false, false, false);
  EXPECT_EQ(fullDisk->hints(), (QStringList{notListed, again}));
  // Only the advice for a stuck permission goes; the hint about a missing list entry stays.
  fullDisk->setGranted(true);
  EXPECT_EQ(fullDisk->hints(), QStringList{notListed});
}

TEST_F(PermissionStepTest, QuitAndReopenShowsOnlyWhileMissingAndGiven) {
  PermissionStep* withReopen = step(Permission::camera(), false, true, false);
  ASSERT_NE(withReopen->reopenButton(), nullptr);
  withReopen->reopenButton()->click();
  EXPECT_EQ(reopens_, 1);
  withReopen->setGranted(true);
  // The button is asked for again after the grant, because the earlier pointer may no longer be
  // valid.
  EXPECT_EQ(withReopen->reopenButton(), nullptr);
  EXPECT_EQ(step(Permission::camera(), false, false, false)->reopenButton(), nullptr);
}

TEST_F(PermissionStepTest, ReturnOpensOnlyWhenAskedAndMissing) {
  stage_.show();
  PermissionStep* opens = step(Permission::camera(), false, false, true);
  QTest::keyClick(opens, Qt::Key_Return);
  EXPECT_EQ(opens_, 1);
  // From here the count must stay at 1: first the permission is granted, then a new step is built
  // with returnOpens off.
  opens->setGranted(true);
  QTest::keyClick(opens, Qt::Key_Return);
  EXPECT_EQ(opens_, 1);
  QTest::keyClick(step(Permission::camera(), false, false, false), Qt::Key_Return);
  EXPECT_EQ(opens_, 1);
}

TEST_F(PermissionStepTest, OpenIsDisabledWhereTheLinkHasNoTarget) {
  // The lambda limits the environment override to the building of the step, so the disabled button
  // checked below reflects a choice made during construction.
  PermissionStep* fullDisk = [&] {
    const tarvik::testing::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    return step(Permission::fullDiskAccess(), false, false, true, std::nullopt);
  }();
  EXPECT_FALSE(fullDisk->openButton()->isEnabled());
  // The step was built with returnOpens on, so a count of 0 shows that the key does not get around
  // the disabled button.
  QTest::keyClick(fullDisk, Qt::Key_Return);
  EXPECT_EQ(opens_, 0);
}

// The title is the step's one heading for assistive tools, also once rebuilt for a grant.
TEST_F(PermissionStepTest, ItsTitleIsReadAsAHeading) {
  PermissionStep* made = step(Permission::fullDiskAccess(), false, false, false);
  // Searches the children anew on each call, since a grant rebuilds them. An old title left in the
  // tree would show up as a second heading and fail the comparison.
  const auto headings = [made] {
    QStringList names;
    for (QWidget* child : made->findChildren<QWidget*>()) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child);
      if (face && face->role() == QAccessible::Heading) names << face->text(QAccessible::Name);
    }
    return names;
  };
  EXPECT_EQ(headings(), QStringList{"Allow Full Disk Access"});
  made->setGranted(true);
  EXPECT_EQ(headings(), QStringList{"Allow Full Disk Access"});
}

// The paragraph under the title, narrower than the step, stands in its middle.
TEST_F(PermissionStepTest, ItsParagraphIsCentred) {
  PermissionStep* made = step(Permission::fullDiskAccess(), false, false, false);
  stage_.show();
  // Lets pending layout requests run, so that the geometry read below is final.
  QApplication::processEvents();
  const QList<QLabel*> labels = made->findChildren<QLabel*>();
  const auto why = std::ranges::find_if(
      labels, [](QLabel* label) { return label->text() == "Tarvik reads your startup items."; });
  ASSERT_NE(why, labels.end());
  EXPECT_EQ((*why)->width(), 420);
  // The tolerance covers integer rounding: a width of 420 in a step of 520 starts at 50 and ends
  // at 469, whose centre is 259, while half the step is 260.
  EXPECT_NEAR((*why)->geometry().center().x(), made->width() / 2, 1);
}

TEST_F(PermissionStepTest, ItsTextsFollowALaterChangeOfAppearance) {
  PermissionStep* camera = step(Permission::camera(), false, false, false);
  stage_.show();
  // The first render settles the light look, so the dark one has to come from an update and not
  // from the first setup.
  testing::render(stage_.root());
  UiEnv::setAppearance(&stage_.root(), AppearanceMatch::dark);
  testing::render(stage_.root());
  const QList<QLabel*> labels = camera->findChildren<QLabel*>();
  ASSERT_FALSE(labels.isEmpty());
  EXPECT_EQ(labels.front()->text(), "Allow Full Disk Access");
  EXPECT_EQ(labels.front()->palette().color(QPalette::WindowText),
            testing::colorOf(Ink::primary().dark));
}

TEST_F(PermissionStepTest, GrantedTheOpenButtonLosesItsAccentFill) {
  PermissionStep* camera = step(Permission::camera(), false, false, false);
  stage_.show();
  // Looks the button up on every call, since a grant may replace or move it.
  const auto centreOfOpen = [&] {
    return camera->openButton()->mapTo(&stage_.root(), camera->openButton()->rect().center());
  };
  QImage image = testing::render(stage_.root());
  testing::savePng(image, "permission-step-missing");
  const QColor accentBottom = colorOf(Accent::standard().bottom.light);
  const QColor accentTop = colorOf(Accent::standard().top.light);
  const QColor missing = image.pixelColor(centreOfOpen() + QPoint(0, 6));
  EXPECT_TRUE(pixelNear(image, centreOfOpen() + QPoint(0, 6), missing));
  EXPECT_NE(missing, QColor(255, 255, 255));

  camera->setGranted(true);
  // Right after the grant the pixel still has its old colour; a full second carries the fade to
  // its end.
  stage_.clock().advance(1);
  image = testing::render(stage_.root());
  testing::savePng(image, "permission-step-granted");
  const QColor granted = image.pixelColor(centreOfOpen() + QPoint(0, 6));
  for (const QColor& accent : {accentTop, accentBottom}) {
    // Adds up the distances of the three channels: 20, 25 and 20 make 65 and pass, while a fill
    // close to either end of the accent does not.
    EXPECT_GT(std::abs(granted.red() - accent.red()) + std::abs(granted.green() - accent.green()) +
                  std::abs(granted.blue() - accent.blue()),
              60);
  }
  EXPECT_GT(granted.lightness(), 200);  // the pale control fill over the card
}

TEST_F(PermissionStepTest, TheIconDiscCastsAnAccentShadow) {
  PermissionStep* camera = step(Permission::camera(), false, false, false);
  stage_.show();
  const QImage image = testing::render(stage_.root());
  testing::savePng(image, "permission-step-icon");
  // childAt finds visible children only, so the stage must be shown first.
  QWidget* disc = camera->childAt(camera->width() / 2, 30);
  ASSERT_NE(disc, nullptr);
  const QPoint below = disc->mapTo(&stage_.root(), QPoint(30, 62));
  const QColor shadow = image.pixelColor(below);
  EXPECT_LT(shadow.lightness(), 250);
  // Tinted by the accent's top, not grey.
  EXPECT_GT(std::max({shadow.red(), shadow.green(), shadow.blue()}) -
                std::min({shadow.red(), shadow.green(), shadow.blue()}),
            3);
  // Beside the disc, 14 pixels to its left, the stage must still be plain white, which bounds how
  // far the shadow spreads.
  EXPECT_EQ(image.pixelColor(disc->mapTo(&stage_.root(), QPoint(-14, 30))), QColor(255, 255, 255));
}

TEST_F(PermissionStepTest, AChangeOfGrantedCrossFadesWithTheSnappyMotion) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    UiEnv::setReduceMotionOverride(&stage_.root(), reduce);
    PermissionStep* camera = step(Permission::camera(), false, false, false);
    stage_.show();
    // A child added to a parent that is already visible stays hidden until shown, as happens in
    // the second round.
    camera->show();
    const QPoint probe =
        camera->openButton()->mapTo(&stage_.root(), camera->openButton()->rect().center()) +
        QPoint(0, 6);
    const QColor missing = testing::render(stage_.root()).pixelColor(probe);

    camera->setGranted(true);
    EXPECT_EQ(camera->hints().size(), 1);  // the state itself changes at once
    // The first frame after the change must still look like the old one; a jump would show here.
    EXPECT_TRUE(pixelNear(testing::render(stage_.root()), probe, missing, 3));
    // Both moments fall inside the fade. The pixel must then be at least 20 levels lighter than
    // before and 20 darker than at the end, which rules out a jump either way.
    stage_.clock().advance(reduce ? 0.075 : 0.12);
    const QColor between = testing::render(stage_.root()).pixelColor(probe);
    EXPECT_GT(between.lightness(), missing.lightness() + 20);
    stage_.clock().advance(2);
    const QColor granted = testing::render(stage_.root()).pixelColor(probe);
    EXPECT_GT(granted.lightness(), between.lightness() + 20);
    // Both rounds use the same place on the stage, so the first step must go before the next is
    // rendered.
    delete camera;
  }
}

// A layout that gives the step the height it asks for at its own width: the narrower text under
// the title wraps into more lines than at that width, and the crumbs above keep their height.
TEST_F(PermissionStepTest, ItAsksForTheHeightOfItsNarrowerTextSoTheCrumbsKeepTheirs) {
  // Declared in the test, the host is destroyed before the fixture's stage, so the parent never
  // deletes it. The step is built without a parent and passes to the host when added to its
  // layout.
  QWidget host(&stage_.root());
  auto* column = new QVBoxLayout(&host);
  column->setContentsMargins(0, 0, 0, 0);
  auto* made = new PermissionStep(
      Permission::fullDiskAccess(), kProduct, "Let Tarvik check every folder",
      "macOS keeps Mail, Safari and a few other folders closed to apps. With Full Disk Access, a "
      "scan can check them too. Tarvik reads files on this Mac to check them and sends none of "
      "them anywhere.",
      "internaldrive", true, std::nullopt, false, [] {}, nullptr, true);
  column->addWidget(made);
  column->addStretch(1);
  host.setGeometry(0, 0, 528, 540);
  stage_.show();
  // Applies the layout at once. A step that asked for too little height would squeeze its crumbs
  // below their size hint, since the stretch takes whatever is left over.
  column->activate();
  EXPECT_EQ(made->crumbs()->height(), made->crumbs()->sizeHint().height());
}

TEST_F(PermissionStepTest, PathCrumbsOfOneEntryAndOfNone) {
  auto* one = new PathCrumbs({"Full Disk Access"}, &stage_.root());
  one->move(10, 10);
  auto* none = new PathCrumbs({}, &stage_.root());
  none->move(10, 60);
  auto* three =
      new PathCrumbs({"System Settings", "Privacy & Security", "Full Disk Access"}, &stage_.root());
  three->move(10, 100);
  stage_.show();
  EXPECT_EQ(one->capsuleRects().size(), 1u);
  EXPECT_EQ(one->chevrons(), 0);
  EXPECT_EQ(none->sizeHint(), QSize(0, 0));
  EXPECT_EQ(none->accessibleName(), "");
  EXPECT_EQ(three->chevrons(), 2);
  EXPECT_EQ(three->accessibleName(), "System Settings, Privacy & Security, Full Disk Access");

  const QImage image = testing::render(stage_.root());
  testing::savePng(image, "path-crumbs");
  // The last-entry capsule: the accent at 0.14 over the white stage, left of its text.
  const QColor tint = testing::over(testing::colorOf(Tone{Accent::standard().top.light.hex, 0.14}),
                                    QColor(255, 255, 255));
  const QRectF capsule = one->capsuleRects()[0];
  EXPECT_TRUE(pixelNear(image, QPoint(10 + 4, 10 + int(capsule.center().y())), tint, 3));
  // The empty crumbs sit at row 60, between the other two. Every seventh pixel of rows 55 to 94
  // must be white, and ASSERT stops at the first miss instead of reporting thousands.
  for (int y = 55; y < 95; ++y)
    for (int x = 0; x < 560; x += 7) ASSERT_EQ(image.pixelColor(x, y), QColor(255, 255, 255));
}

}  // namespace
}  // namespace crandle::ui
