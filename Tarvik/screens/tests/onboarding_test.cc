// The first run's window over a real model: each step's bar driven with the keyboard, access
// granted while the access page shows, the checks page writing the settings, the motion of a
// step change, and screenshots in both appearances.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <algorithm>

#include "CrandleUI/chip_picker.h"
#include "CrandleUI/fade_picture.h"
#include "CrandleUI/glass_window.h"
#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/items/notify_control.h"
#include "Tarvik/screens/items/symbol_mark.h"
#include "Tarvik/screens/onboarding/first_run_window.h"
#include "Tarvik/screens/onboarding/onboarding_pages.h"
#include "Tarvik/screens/onboarding/onboarding_view.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::testing::waitFor;
using Notify = FirstRun::Notify;

// Nothing here runs on real time or a real permission. The windows and the permission monitor
// share one manual clock, the monitor's answer is the `access` flag, and the window's two ways
// out, finishing and reopening, are just recorded in `finished` and `reopened`. A test therefore
// sets a flag, advances the clock, and reads what the bar or page turned into.
class OnboardingTest : public ::testing::Test, protected tarvik::testing::ModelFixture {
 protected:
  // A QWidget can't be built before a QApplication exists, so the application comes first, before
  // a test opens its window.
  OnboardingTest() {
    crandle::ui::testing::ensureApplication();
    model = makeForScreens();
  }

  // The first run's window at `step`, shown and active.
  std::unique_ptr<FirstRunWindow> open(int step) {
    // The window gets a plain pointer to `monitor` and callbacks that capture this fixture, so it
    // must not outlive the test. The tests keep it in a local or a temporary, which goes before
    // the fixture's members do. `reopen` counts the call and then answers true through the comma
    // operator.
    auto window = std::make_unique<FirstRunWindow>(
        FirstRunWindow::Setup{.model = model,
                              .fullDiskAccess = &monitor,
                              .step = step,
                              .finish = [this](bool scan) { finished.push_back(scan); },
                              .reopen = [this] { return ++reopened, true; },
                              .clock = clock});
    window->show();
    QWidget* frame = window->glass().window();
    QApplication::setActiveWindow(frame);
    // Activation arrives through the event loop, so it is waited for before keys are sent. This is
    // EXPECT and not ASSERT because ASSERT returns without a value, which a function returning a
    // pointer can't do.
    EXPECT_TRUE(waitFor([&] { return frame->isActiveWindow(); }));
    return window;
  }

  static OnboardingView& view(FirstRunWindow& window) { return *window.view(); }

  // What the tests compare of one bar button. A button that is not a PillButton, such as the "Quit
  // and Reopen" link, has both flags false. The defaulted equality lets whole bars be compared as
  // vectors, order included.
  struct Shown {
    QString title;
    bool pill;
    bool prominent;

    friend bool operator==(const Shown&, const Shown&) = default;
  };
  // Reads the bar in the order barButtons() gives. The cast tells a pill from a link, and
  // prominent() is asked only when the cast succeeded.
  static std::vector<Shown> bar(FirstRunWindow& window) {
    std::vector<Shown> shown;
    for (QAbstractButton* button : view(window).barButtons()) {
      const auto* pill = dynamic_cast<crandle::ui::PillButton*>(button);
      shown.push_back({button->text(), pill != nullptr, pill && pill->prominent()});
    }
    return shown;
  }

  // The key goes to the top-level window and not to a button, so the test shows what Return and
  // Escape mean for the step as a whole. Events are processed afterwards so that queued effects
  // are in place before the next check.
  void press(FirstRunWindow& window, Qt::Key key) {
    QTest::keyClick(window.glass().window(), key);
    QApplication::processEvents();
  }

  // The text the model saved, so a test can tell a setting that was written from one that changed
  // just in memory.
  std::string savedSettings() { return app->files["settings.json"]; }

  // Declared above `monitor` because members are initialised in declaration order and the monitor
  // takes the clock in its initialiser. Advancing it moves both the windows' motion and the
  // monitor's next check.
  std::shared_ptr<crandle::ui::ManualClock> clock = std::make_shared<crandle::ui::ManualClock>();
  // The monitor reads this through its callback, so a change shows after monitor.refresh() or once
  // the clock reaches the next check, not at the assignment.
  bool access = false;
  crandle::ui::PermissionMonitor monitor{crandle::Permission::fullDiskAccess(),
                                         [this] { return access; }, nullptr, clock, QStringList()};
  std::shared_ptr<ScreensModel> model;
  // One entry for each call of the finish callback, holding its scan flag. Empty means the window
  // has not finished.
  std::vector<bool> finished;
  int reopened = 0;
};

// Walks the three steps in one window with access missing. On each step Escape is tried first,
// then Return, so a key that wrongly moves the flow shows up in the step number.
TEST_F(OnboardingTest, EachStepsBarAndItsKeys) {
  const auto window = open(0);
  EXPECT_EQ(window->glass().window()->size(), QSize(600, 600));
  EXPECT_EQ(window->glass().window()->windowTitle().toStdString(), model->context->product().name);
  // The first step has nothing to go back to, so its bar is a single prominent pill.
  EXPECT_EQ(bar(*window), (std::vector<Shown>{{"Next", true, true}}));
  press(*window, Qt::Key_Escape);
  EXPECT_EQ(*window->flow().step, 0) << "Escape does nothing on step 0";
  EXPECT_TRUE(window->glass().isVisible());
  press(*window, Qt::Key_Return);
  EXPECT_EQ(*window->flow().step, 1);

  // Without access no button here is prominent, and leaving for a restart is a link, the one entry
  // that is not a pill.
  EXPECT_EQ(bar(*window), (std::vector<Shown>{{"Quit and Reopen", false, false},
                                              {"Back", true, false},
                                              {"Not Now", true, false}}));
  press(*window, Qt::Key_Escape);
  EXPECT_EQ(*window->flow().step, 2) << "Escape skips the access step";
  // Goes back through the flow and not through a key, so that Return can be tried from the same
  // access step that Escape has just left.
  window->flow().perform(FirstRun::Action::back);
  press(*window, Qt::Key_Return);
  EXPECT_EQ(*window->flow().step, 2) << "so does Return";

  // "Not Now" was a pill on the access step and is a link here, since the prominent pill is now
  // the scan.
  EXPECT_EQ(bar(*window), (std::vector<Shown>{{"Not Now", false, false},
                                              {"Back", true, false},
                                              {"Run a Quick Scan", true, true}}));
  press(*window, Qt::Key_Escape);
  EXPECT_EQ(*window->flow().step, 2);
  // Escape must neither move the last step nor finish the run, so both the step and the record are
  // checked.
  EXPECT_TRUE(finished.empty());
  press(*window, Qt::Key_Return);
  // Comparing the whole vector proves that finish was called exactly once, and with scan set to
  // true.
  EXPECT_EQ(finished, std::vector<bool>{true});
  EXPECT_FALSE(window->glass().isVisible());
  EXPECT_EQ(reopened, 0);
}

// The counterpart of the step without access: once access is granted there is nothing to skip, so
// Escape stays put and Return takes the prominent Continue.
TEST_F(OnboardingTest, TheGrantedAccessStepContinuesOnReturnAndIgnoresEscape) {
  access = true;
  // Makes the monitor read the flag now. The window then opens with access already granted and
  // needs no clock.
  monitor.refresh();
  const auto window = open(1);
  EXPECT_EQ(bar(*window), (std::vector<Shown>{{"Back", true, false}, {"Continue", true, true}}));
  press(*window, Qt::Key_Escape);
  EXPECT_EQ(*window->flow().step, 1);
  press(*window, Qt::Key_Return);
  EXPECT_EQ(*window->flow().step, 2);
}

// The link is the first button of the access step's bar, hence front(). The callback answers true,
// which leaves the flow in its leaving state with the window still up.
TEST_F(OnboardingTest, QuitAndReopenIsALinkThatRelaunches) {
  const auto window = open(1);
  QTest::mouseClick(view(*window).barButtons().front(), Qt::LeftButton);
  EXPECT_EQ(reopened, 1);
  EXPECT_TRUE(window->flow().leaving());
  EXPECT_TRUE(window->glass().isVisible()) << "the window stays until the process ends";
}

TEST_F(OnboardingTest, GrantingAccessWhileTheAccessStepShowsTurnsItsBar) {
  const auto window = open(1);
  AccessPage* page = view(*window).accessPage();
  ASSERT_NE(page, nullptr);
  // isHidden() looks at the widget's own hidden flag, so the answer does not depend on whether its
  // parents are on screen.
  EXPECT_FALSE(page->withoutLine()->isHidden());
  EXPECT_FALSE(page->permissionStep()->openButton()->isEnabled())
      << "Linux has no Full Disk Access pane to open";

  access = true;
  // Two halves of a second bracket the monitor's check. At 0.5 s the bar still has its three
  // buttons although `access` is already true, and at 1.0 s it has the two of the granted step.
  clock->advance(0.5);
  EXPECT_EQ(bar(*window).size(), 3u) << "not before the monitor's next check";
  clock->advance(0.5);
  EXPECT_EQ(bar(*window), (std::vector<Shown>{{"Back", true, false}, {"Continue", true, true}}));
  EXPECT_TRUE(page->withoutLine()->isHidden());
  EXPECT_TRUE(page->permissionStep()->granted());
}

// Clicks the page's controls and looks for the result in the saved text without finishing the
// window, which shows that nothing waits for the last button.
TEST_F(OnboardingTest, TheChecksPageWritesTheSettingsAtOnce) {
  const auto window = open(2);
  ChecksPage* page = view(*window).checksPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->prompt()->isHidden()) << "access is missing";

  // The click below toggles, so the switch has to start on for the click to mean off.
  ASSERT_TRUE(page->newFiles()->isOn());
  QTest::mouseClick(page->newFiles(), Qt::LeftButton);
  EXPECT_FALSE(model->settings->watchDownloads);
  EXPECT_NE(savedSettings().find("\"watchDownloads\":false"), std::string::npos);
  EXPECT_TRUE(finished.empty());

  // The order 1, 2, 0 makes each choice differ from the one before it, so a choice that failed to
  // save would leave the previous value in the text and fail the search.
  for (const auto& [index, raw] : {std::pair{1, "quickDaily"}, {2, "fullWeekly"}, {0, "off"}}) {
    page->schedule()->choose(static_cast<std::size_t>(index));
    EXPECT_NE(savedSettings().find(std::string("\"scheduled\":\"") + raw + "\""), std::string::npos)
        << raw;
  }
  std::vector<QString> chips;
  // The labels stand in the same order as the indexes chosen above: 0 is Off, 1 is Daily and 2 is
  // Weekly.
  for (const auto& option : page->schedule()->options()) chips.push_back(option.label);
  EXPECT_EQ(chips, (std::vector<QString>{"Off", "Daily", "Weekly"}));

  access = true;
  // One second reaches the monitor's check, so this page drops its prompt by itself, as the access
  // page turns its bar.
  clock->advance(1);
  EXPECT_TRUE(page->prompt()->isHidden());
}

TEST_F(OnboardingTest, TheNotificationRowFollowsEveryRead) {
  // Keeps each read's callback instead of answering it, so the test chooses when an answer arrives
  // and can look at the control before it does.
  std::vector<std::function<void(Notify)>> reads;
  // Both hooks are set before open(), because showing the window already reads the permission.
  model->system.notifyState = [&reads](auto done) { reads.push_back(std::move(done)); };
  int asked = 0;
  model->system.notifyAsk = [&asked](auto done) { ++asked, done(true); };
  const auto window = open(2);
  NotifyControl* control = view(*window).checksPage()->notifyControl();
  ASSERT_NE(control->button(), nullptr) << "not asked, until the first answer says otherwise";
  EXPECT_EQ(control->button()->text(), "Allow");
  ASSERT_EQ(reads.size(), 1u) << "each show reads the permission";
  // A refusal would lead to the settings, but there are none to open here, so the look changes and
  // the button goes.
  reads[0](Notify::refused);
  EXPECT_EQ(control->look(), NotifyControlLook::offOpenSettings);
  EXPECT_EQ(control->button(), nullptr) << "no notification settings to open here";

  // Showing the window again asks again. The answer "not asked" brings back the button, which the
  // click below needs.
  window->show();
  ASSERT_EQ(reads.size(), 2u);
  reads[1](Notify::notAsked);
  // The request answers true at once, within the click. Its end starts a third read, and that
  // read's answer brings the mark.
  QTest::mouseClick(control->button(), Qt::LeftButton);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(reads.size(), 3u) << "read again once the request ended";
  reads[2](Notify::allowed);
  EXPECT_EQ(control->look(), NotifyControlLook::allowedMark);
  EXPECT_NE(control->checkMark(), nullptr);
  EXPECT_EQ(control->button(), nullptr);
}

TEST_F(OnboardingTest, AStepChangeCrossFadesWithTheSnappyMotion) {
  // True while at least one FadePicture below the view is not hidden. Pictures that are present
  // but hidden do not count as a running fade.
  const auto fading = [](FirstRunWindow& window) {
    const auto pictures = view(window).findChildren<crandle::ui::FadePicture*>();
    return std::ranges::any_of(pictures, [](QWidget* picture) { return !picture->isHidden(); });
  };
  for (const bool reduce : {false, true}) {
    const auto window = open(0);
    // Set after the window opens and before the step changes, so the override decides the motion
    // of this change.
    crandle::ui::UiEnv::setReduceMotionOverride(window->view(), reduce);
    window->flow().perform(FirstRun::Action::next);
    EXPECT_TRUE(fading(*window));
    // 0.16 s is just past the reduced fade of 0.15 s, so the picture must be gone with Reduce
    // Motion and still there without it. The 2 s that follow are enough for the spring too.
    clock->advance(0.16);
    EXPECT_EQ(fading(*window), !reduce) << "the spring outlasts the reduced 0.15 s fade";
    clock->advance(2);
    EXPECT_FALSE(fading(*window));
    // The dots are indexed by step. After one step forward, dot 1 has its full width of 22 under
    // either motion.
    EXPECT_EQ(view(*window).dots()->dotRects()[1].width(), 22);
  }
}

TEST_F(OnboardingTest, PageTitlesAreHeadingsForAssistiveTools) {
  const struct {
    int step;
    std::string title;
    std::string body;
  } pages[] = {{0, Words::setupWelcomeTitle(), Words::setupWelcomeBody()},
               {2, Words::setupChecksTitle(), Words::setupChecksBody()}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.step);
    const auto window = open(page.step);
    // Finds the first PlainText with exactly this text and returns the role it reports to
    // assistive tools. It gives nullopt both when no such text is found and when the text has no
    // accessible interface.
    const auto roleOf = [&](const std::string& text) -> std::optional<QAccessible::Role> {
      for (auto* shown : view(*window).findChildren<QWidget*>()) {
        auto* plain = dynamic_cast<crandle::ui::PlainText*>(shown);
        if (!plain || plain->text() != QString::fromStdString(text)) continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(plain);
        if (!face) return std::nullopt;
        EXPECT_EQ(face->text(QAccessible::Name).toStdString(), text);
        return face->role();
      }
      return std::nullopt;
    };
    EXPECT_EQ(roleOf(page.title), QAccessible::Heading);
    const auto body = roleOf(page.body);
    // Stops the test before the dereference below when the body text was not found.
    ASSERT_TRUE(body);
    EXPECT_NE(*body, QAccessible::Heading);
  }
}

// Looks at three things the window takes from its model: the accent in the environment, the
// highlight colour of the palette, and the calls to the system.
TEST_F(OnboardingTest, TheWindowTakesTheAccentAndTheModelsCalls) {
  const auto window = open(1);
  QWidget* frame = window->glass().window();
  EXPECT_EQ(crandle::ui::UiEnv::accent(frame).name, model->context->accent().name)
      << "the backdrop behind the pages glows in the application's accent";
  EXPECT_EQ(frame->palette().color(QPalette::Highlight),
            crandle::ui::tokenColor(model->context->accent().ink, frame));
  const crandle::ui::MacCalls calls = crandle::ui::UiEnv::macCalls(window->view());
  // Not live means that opening a link ends up in the fixture's record, `system.opened`, so the
  // test opens no settings pane.
  EXPECT_FALSE(calls.isLive);
  calls.open(QUrl(QString::fromStdString(crandle::ui::Links::fullDiskAccess())));
  EXPECT_EQ(system.opened, std::vector<std::string>{crandle::ui::Links::fullDiskAccess()});
}

TEST_F(OnboardingTest, ScreenshotsInBothLooks) {
  using crandle::ui::AppearanceMatch;
  for (const AppearanceMatch look : {AppearanceMatch::light, AppearanceMatch::dark}) {
    for (const int step : {0, 1, 2}) {
      const auto window = open(step);
      QWidget* frame = window->glass().window();
      crandle::ui::UiEnv::setAppearance(frame, look);
      // Lets opening motion finish, so the picture shows the settled page and not a moment of a
      // fade.
      clock->advance(2);
      const QImage image = crandle::ui::testing::render(*frame);
      const char* name = look == AppearanceMatch::dark ? "dark" : "light";
      crandle::ui::testing::savePng(image, QString("first-run-%1-%2").arg(step).arg(name));
      // Besides the size, this shows that one widget unit is one image pixel, which the samples
      // below rely on when they use widget coordinates as pixel positions.
      ASSERT_EQ(image.size(), QSize(600, 600));

      const OnboardingView& shown = view(*window);
      const QRectF dot = shown.dots()->dotRects()[static_cast<std::size_t>(step)];
      const QPoint centre = shown.dots()->mapTo(frame, dot.center().toPoint());
      const crandle::ui::Accent& accent = model->context->accent();
      const QColor top = crandle::ui::testing::colorOf(accent.top.resolve(look));
      const QColor bottom = crandle::ui::testing::colorOf(accent.bottom.resolve(look));
      // The dot is filled from the accent's top colour to its bottom one, so its centre should be
      // near their average. A red of 100 above and 200 below gives 150, and the tolerance of 12
      // allows for rounding and smoothing.
      const QColor middle((top.red() + bottom.red()) / 2, (top.green() + bottom.green()) / 2,
                          (top.blue() + bottom.blue()) / 2);
      EXPECT_TRUE(crandle::ui::testing::pixelNear(image, centre, middle, 12)) << name << step;

      // A point on the foot's first pixel row, where its hairline runs.
      const QPoint rule = shown.foot()->mapTo(frame, QPoint(300, 0));
      // The hairline is blended over what lies beneath it, so the expected colour is computed from
      // the pixel just below the line and not from a fixed value.
      const QColor below = image.pixelColor(rule + QPoint(0, 1));
      const QColor line = crandle::ui::testing::over(
          crandle::ui::testing::colorOf(crandle::ui::Surface::hairline().resolve(look)), below);
      EXPECT_TRUE(crandle::ui::testing::pixelNear(image, rule, line, 3)) << name << step;
    }
  }
}

TEST_F(OnboardingTest, TheWelcomePageSaysWhereTheStateIsKeptOnlyWhenItIsKeptHere) {
  const std::string line =
      "Tarvik keeps its state for this Mac in /home/ann/.local/share/tarvik/macs/0123456789abcdef"
      "0123456789abcdef, since /Users/ann belongs to another user.";
  // Collects the PlainText widgets that show exactly this text, so the caller can check both that
  // the line is there and that it is there once.
  const auto linesOf = [](FirstRunWindow& window, const std::string& text) {
    std::vector<crandle::ui::PlainText*> found;
    for (auto* shown : view(window).findChildren<QWidget*>()) {
      auto* plain = dynamic_cast<crandle::ui::PlainText*>(shown);
      if (plain && plain->text() == QString::fromStdString(text)) found.push_back(plain);
    }
    return found;
  };
  // The temporary window lives until the end of this statement, long enough for a check of
  // emptiness. Pointers taken from it would not outlast the line.
  EXPECT_TRUE(linesOf(*open(0), line).empty());
  // The model is made anew after `keptHere` is set, and open() passes on whatever `model` holds at
  // that moment, so the windows below belong to the new one.
  keptHere = line;
  model = makeForScreens();
  for (const int step : {0, 1}) {
    const auto window = open(step);
    const auto lines = linesOf(*window, line);
    if (step != 0) {
      EXPECT_TRUE(lines.empty()) << "said once, on the welcome page";
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    QWidget* frame = window->glass().window();
    clock->advance(2);
    const QImage image = crandle::ui::testing::render(*frame);
    crandle::ui::testing::savePng(image, "first-run-0-state-kept-here");
    // Both rectangles are mapped to the frame, since the line and the foot have different parents
    // and their own positions can't be compared.
    const QRect shown(lines[0]->mapTo(frame, QPoint(0, 0)), lines[0]->size());
    const QRect foot(view(*window).foot()->mapTo(frame, QPoint(0, 0)),
                     view(*window).foot()->size());
    EXPECT_TRUE(lines[0]->isVisible());
    EXPECT_GT(shown.height(), 0);
    EXPECT_LE(shown.bottom(), foot.top()) << "the line sits above the foot bar, whole";
    // The line must lie wholly inside the picture, so a long path may wrap but must not run off
    // the edge.
    EXPECT_TRUE(QRect(QPoint(0, 0), image.size()).contains(shown));
  }
}

// Uses the control on a bare stage, without a window or a flow, and drives it through setState()
// alone.
TEST_F(OnboardingTest, TheAllowedMarkIsTheAccentsInkAndSettingsNeedADesktopPage) {
  crandle::ui::testing::Stage stage(QSize(120, 40));
  // The control reads its accent from the environment of its parents, so the accent is set on the
  // stage's root before the control is made.
  crandle::ui::UiEnv::setAccent(&stage.root(), model->context->accent());
  int allowed = 0, opened = 0;
  auto* control = new NotifyControl(
      Notify::allowed, false,
      {.allow = [&] { ++allowed; }, .openSettings = [&] { ++opened; }, .canOpenSettings = false},
      &stage.root());
  control->move(10, 10);
  // No layout manages the control here, so it gets its preferred size by hand.
  control->resize(control->sizeHint());
  stage.show();
  const QImage image = crandle::ui::testing::render(stage.root());
  crandle::ui::testing::savePng(image, "notify-control-on");
  // The filled circle of the mark is drawn in the accent's ink.
  const QWidget* mark = control->checkMark();
  const QRect area(mark->mapTo(&stage.root(), QPoint(0, 0)), mark->size());
  const QColor ink = crandle::ui::testing::colorOf(
      model->context->accent().ink.resolve(crandle::ui::AppearanceMatch::light));
  bool inked = false;
  // Stops at the first pixel near the ink. One is enough, since the check inside the circle and
  // the smoothed edge have other colours.
  for (int y = area.top(); y <= area.bottom() && !inked; ++y) {
    for (int x = area.left(); x <= area.right() && !inked; ++x) {
      inked = crandle::ui::testing::pixelNear(image, QPoint(x, y), ink, 12);
    }
  }
  EXPECT_TRUE(inked);

  control->setState(Notify::refused, false);
  EXPECT_EQ(control->button(), nullptr) << "no notification settings to open here";
  // Brings the button back for the click. The counters then show that it called `allow` and not
  // `openSettings`.
  control->setState(Notify::notAsked, false);
  QTest::mouseClick(control->button(), Qt::LeftButton);
  EXPECT_EQ(allowed, 1);
  EXPECT_EQ(opened, 0);
  // With no state known, the control shows neither a button nor a mark.
  control->setState(std::nullopt, false);
  EXPECT_EQ(control->button(), nullptr);
  EXPECT_EQ(control->checkMark(), nullptr);
}

TEST_F(OnboardingTest, TheAccessPageFitsAboveTheFootUnsqueezed) {
  const auto window = open(1);
  QWidget* frame = window->glass().window();
  AccessPage* page = view(*window).accessPage();
  ASSERT_NE(page, nullptr);
  const auto top = [frame](const QWidget* widget) { return widget->mapTo(frame, QPoint()).y(); };
  const QWidget* step = page->permissionStep();
  // A layout short of room gives a widget less height than its wrapped text needs, so the actual
  // height is held against the height needed at the actual width.
  EXPECT_GE(step->height(), step->heightForWidth(step->width()));
  const QWidget* without = page->withoutLine();
  EXPECT_GE(without->height(), without->heightForWidth(without->width()));
  // Measures the gap from the step's lower edge to the line's top. A step at 300 that is 100 high
  // ends at 400, so the line must start at 416 or lower.
  EXPECT_GE(top(without) - (top(step) + step->height()), 16) << "16 between the step and the line";
  EXPECT_LE(top(without) + without->height(), top(view(*window).foot()))
      << "the line about working without access ends above the foot's rule";
  crandle::ui::testing::savePng(crandle::ui::testing::render(*frame), "first-run-1-fit");
}

}  // namespace
}  // namespace tarvik::screens
