// The Status area over a real model: the busy bar before the first list, the full column
// after it, the trusted-list warnings, and the reads it starts each time it comes into view.

#include "Tarvik/screens/status/status_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "Tarvik/screens/items/unopened_line.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/menu_bar/notice_row.h"
#include "Tarvik/screens/status/hero_card.h"
#include "Tarvik/screens/status/new_this_week.h"
#include "Tarvik/screens/tests/centred_busy_bar.h"
#include "Tarvik/screens/tests/status_stage.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;

// Drives a real StatusView over a model, once in the light look and once in the dark, by setting
// the model's values and reading the view's pieces back. Tests that need their own rules, config
// or keptHere set them before makeForScreens builds the model; the view is then made under the
// stage's root, stacked and shown. Some results are expected as soon as a value is set, while
// others need the loop turned, Qt events processed or a wait. The fixture counts how often the
// system checks are read, so a test can tell one read from two.
class StatusViewTest : public testing::StatusStage,
                       public ::testing::WithParamInterface<AppearanceMatch> {
 protected:
  StatusViewTest() : StatusStage(QSize(900, 640), GetParam()) {
    // The lambda holds the fixture's this pointer, so each read of the checks, whoever starts it,
    // lands in the one counter.
    sources.checks = [this] {
      ++checksRead_;
      return std::vector<SystemCheck>{{SystemCheck::Kind::firewall, SystemCheck::State::off},
                                      {SystemCheck::Kind::macOS, SystemCheck::State::on, "14.5"}};
    };
  }

  int checksRead_ = 0;
};

TEST_P(StatusViewTest, BusyUntilTheFirstListThenTheColumn) {
  model_ = makeForScreens();
  auto* view = new StatusView(model_, &stage_.root());
  stack(view);
  // The stretch factor is looked up by widget, so it has to follow stack(view). The cast relies on
  // the root's layout being a QVBoxLayout.
  static_cast<QVBoxLayout*>(stage_.root().layout())->setStretchFactor(view, 100);
  stage_.show();
  EXPECT_TRUE(testing::showsCentredBusyBar(view->busyBar(), StatusView::kBusyWidth,
                                           "Reading what starts by itself"));
  // No list has been set yet, so the hero must not exist at all, rather than stand there hidden.
  EXPECT_EQ(view->hero(), nullptr);
  StartupList list{};
  list.entries.push_back(testing::entryAt(Level::suspicious));
  // Both trust flags go in before the list, so the column built for the first list already has two
  // warnings to show.
  model_->trustSetAside.set(true);
  model_->trustUnavailable.set(true);
  model_->startup.set(list);
  // Nothing turns the loop between setting the list and these reads, so the busy bar has to give
  // way to the column within the set itself.
  EXPECT_EQ(view->busyBar(), nullptr);
  ASSERT_NE(view->hero(), nullptr);
  ASSERT_NE(view->week(), nullptr);
  ASSERT_EQ(view->trustLabels().size(), 2u);
  // Qt lays widgets out through posted events, so the y values compared below mean something only
  // after these have run.
  QCoreApplication::processEvents();
  loop.runUntilIdle();
  stage_.clock().advance(1);
  const QImage image = crandle::ui::testing::render(stage_.root());
  // The look's name is part of the file name, which keeps the light and dark runs from overwriting
  // each other's picture.
  crandle::ui::testing::savePng(image, QString("status-view-") + lookName(GetParam()));
  EXPECT_LT(view->trustLabels()[0]->y(), view->trustLabels()[1]->y());
  EXPECT_LT(view->hero()->y(), view->trustLabels()[0]->y());
}

// While the look could not open some places, one line under the hero says which and how to
// open them, and the hero's count does not read as the whole Mac.
TEST_P(StatusViewTest, TheLineOfUnopenedPlacesShowsUnderTheHeroWhileThereAreAny) {
  model_ = makeForScreens();
  auto* view = new StatusView(model_, &stage_.root());
  stack(view);
  static_cast<QVBoxLayout*>(stage_.root().layout())->setStretchFactor(view, 100);
  stage_.show();
  StartupList list{};
  list.entries.push_back(testing::entryAt(Level::normal));
  model_->startup.set(list);
  // The line exists from the first list on, even with nothing unopened; it is hidden, not missing.
  // isHidden asks about the widget's own state, whatever its parents do.
  ASSERT_NE(view->unopened(), nullptr);
  EXPECT_TRUE(view->unopened()->isHidden());
  EXPECT_EQ(view->hero()->line()->text(), "Tarvik checked 1 startup item and moved nothing.");

  // One place of each kind, refused and outside. The line names the first path and counts the
  // rest, so two places read as the path "and 1 more", while the tooltip lists both and explains
  // only the outside one.
  list.unopened = {
      {.path = rimvale::ItemPath("/Users/ann/Library/LaunchAgents"),
       .why = UnopenedPlace::Why::refused},
      {.path = rimvale::ItemPath("/Library/LaunchDaemons"), .why = UnopenedPlace::Why::outside}};
  // One trust warning is switched on so there is a label below to check the order against: hero,
  // unopened line, warning.
  model_->trustSetAside.set(true);
  model_->startup.set(list);
  QCoreApplication::processEvents();
  loop.runUntilIdle();
  EXPECT_FALSE(view->unopened()->isHidden());
  EXPECT_EQ(view->unopened()->words(),
            "Tarvik couldn't open 2 folders of this Mac, so what starts from them isn't listed: "
            "/Users/ann/Library/LaunchAgents and 1 more. Mount the volume with its owner mapped "
            "to you: see Looking at a Mac volume.");
  EXPECT_EQ(view->unopened()->toolTip(),
            "/Users/ann/Library/LaunchAgents\n/Library/LaunchDaemons (a link that leads out of "
            "this Mac)");
  // The entry count is still 1; only the unopened places change the sentence, from "1 startup
  // item" to "the 1 startup item it could open".
  EXPECT_EQ(view->hero()->line()->text(),
            "Tarvik checked the 1 startup item it could open and moved nothing.");
  ASSERT_EQ(view->trustLabels().size(), 1u);
  EXPECT_LT(view->hero()->y(), view->unopened()->y());
  EXPECT_LT(view->unopened()->y(), view->trustLabels()[0]->y());
  EXPECT_GT(view->unopened()->height(), 0);
  stage_.clock().advance(1);
  crandle::ui::testing::savePng(crandle::ui::testing::render(stage_.root()),
                                QString("status-view-unopened-") + lookName(GetParam()));

  // The same list without its unopened places must hide the line again, so the view has to take it
  // back and not only add it.
  list.unopened.clear();
  model_->startup.set(list);
  EXPECT_TRUE(view->unopened()->isHidden());
}

TEST_P(StatusViewTest, EachShowReadsTheChecksAgain) {
  model_ = makeForScreens();
  auto* view = new StatusView(model_, &stage_.root());
  stack(view);
  stage_.show();
  loop.runUntilIdle();
  // The first read may come some time after show, so the wait turns the loop on each try until the
  // counter moves.
  ASSERT_TRUE(crandle::ui::testing::waitFor([&] {
    loop.runUntilIdle();
    return checksRead_ > 0;
  }));
  // The count so far is taken as the base instead of assuming 1, so the test measures only what
  // the second show adds.
  const int first = checksRead_;
  view->hide();
  view->show();
  loop.runUntilIdle();
  // Equality catches both a show that reads nothing and one that reads twice.
  EXPECT_EQ(checksRead_, first + 1);
}

TEST_P(StatusViewTest, TheOldRulesLineShowsOnlyWhileTheRulesLookOld) {
  // The zone is fixed first so that the expected "Jan 2, 2020" does not depend on where the test
  // runs.
  testing::useUtc();
  RulePack old{};
  old.date = "2020-01-02";  // long before the fixture's now
  sources.rules = [old] { return std::optional(old); };
  model_ = makeForScreens();
  auto* view = new StatusView(model_, &stage_.root());
  stack(view);
  stage_.show();
  // isVisible is true only when the parents are shown too, and the rules are read after the show,
  // hence the wait.
  EXPECT_TRUE(crandle::ui::testing::waitFor([&] { return view->rulesOld()->isVisible(); }))
      << "read again once the view has shown";
  EXPECT_EQ(view->rulesOld()->text(),
            "These rules are from Jan 2, 2020. This copy of Tarvik fetches no new ones.")
      << "a build without a feed tried nothing";
  // The settings are copied, changed in one field and set back whole, so the others keep their
  // values.
  TarvikSettings checked = *model_->settings;
  checked.lastRuleCheck = model_->sources.now();
  model_->setSettings(checked);
  // The pack is still dated 2020, so it is the fresh lastRuleCheck alone that hides the line, and
  // it does so within setSettings.
  EXPECT_FALSE(view->rulesOld()->isVisible());
}

// A build with a rule feed says how long it has not reached it.
TEST_P(StatusViewTest, WithAFeedTheOldRulesLineNamesItsHost) {
  RulePack old{};
  old.date = "2020-01-02";
  sources.rules = [old] { return std::optional(old); };
  // The feed's address and key have to be in config before makeForScreens.
  config = crandle::OwnerConfig(
      base::PlistDictionary{{"TarvikRulesURL", "https://rules.example.org/tarvik/manifest.json"},
                            {"TarvikRulesKey", "MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY="}});
  model_ = makeForScreens();
  auto* view = new StatusView(model_, &stage_.root());
  stack(view);
  stage_.show();
  EXPECT_TRUE(crandle::ui::testing::waitFor([&] { return view->rulesOld()->isVisible(); }));
  // Only the host of the feed's address is named, without scheme or path, and the pack's date no
  // longer appears.
  EXPECT_EQ(view->rulesOld()->text(),
            "Tarvik hasn't reached rules.example.org for new rules in over 30 days.");
}

// Without a tray (whose panel lists them) the Status area lists the newest three matched
// downloads as the panel's rows; Show opens the finding. With a tray and notifications that
// reach the user the Status area lists none.
TEST_P(StatusViewTest, NewFilesShowHereWhileNoTrayOrNotificationShowsThem) {
  model_ = makeForScreens();
  auto* view = new StatusView(model_, &stage_.root());
  stack(view);
  stage_.show();
  model_->startup.set(StartupList{});
  std::vector<DownloadFinding> found;
  // Four findings, one more than the three rows allowed. They share one date, so the expected f0
  // and f1 in the first two rows also show that ties keep the order given.
  for (int i = 0; i < 4; ++i) {
    found.push_back(DownloadFinding{
        .finding = FileFinding{.path = rimvale::ItemPath("/Users/u/Downloads/f" +
                                                         std::to_string(i) + ".dmg"),
                               .hits = {RuleHit{.rule = "mac_stealer_a", .family = "Stealer"}},
                               .bytes = 10,
                               .partial = false},
        .date = model_->sources.now(),
        .from = std::nullopt});
  }
  model_->downloadFindings.set(found);
  ASSERT_EQ(view->newFileRows().size(), 3u);
  EXPECT_EQ(view->newFileRows()[0]->title()->text(), "f0.dmg matches a rule for known Mac malware");
  ASSERT_NE(view->newFileRows()[1]->showButton(), nullptr);
  // Rows and hero may have different parents, so both positions are mapped into the view before
  // they are compared.
  EXPECT_TRUE(crandle::ui::testing::waitFor([&] {
    return view->newFileRows()[0]->isVisible() &&
           view->hero()->mapTo(view, QPoint()).y() <
               view->newFileRows()[0]->mapTo(view, QPoint()).y();
  })) << "shown under the hero";
  // The second row is clicked, not the first, so a button that opened the first finding whatever
  // its row would fail here.
  view->newFileRows()[1]->showButton()->click();
  loop.runUntilIdle();
  EXPECT_EQ(*model_->area, Area::scan);
  ASSERT_NE(model_->selectedFinding(), std::nullopt);
  EXPECT_EQ(model_->selectedFinding()->path.string(), "/Users/u/Downloads/f1.dmg");

  struct Case {
    bool tray;
    std::optional<FirstRun::Notify> notify;
    bool listed;
  };
  // Only a shown tray together with allowed notifications empties the list. A shown tray with
  // refused notifications still gives 3 rows.
  const Case cases[] = {
      {true, FirstRun::Notify::allowed, false},
      {true, FirstRun::Notify::refused, true},
      {false, FirstRun::Notify::allowed, true},
      {false, FirstRun::Notify::refused, true},
  };
  for (const Case& c : cases) {
    model_->trayShown.set(c.tray);
    model_->notify.set(c.notify);
    EXPECT_EQ(view->newFileRows().size(), c.listed ? 3u : 0u) << c.tray;
  }
  // With the tray off the rows would be listed, so the empty result below can come only from the
  // empty findings.
  model_->trayShown.set(false);
  model_->downloadFindings.set({});
  EXPECT_TRUE(view->newFileRows().empty());
}

TEST_P(StatusViewTest, WhereTheStateIsKeptShowsInOneLineOnlyWhenItIsKeptHere) {
  // This view uses the model from before keptHere is set and must have no such line at all. It is
  // deleted so that it does not stay under the root beside the next view.
  auto* plain = new StatusView(model_, &stage_.root());
  EXPECT_EQ(plain->statePlace(), nullptr);
  delete plain;
  keptHere =
      "Tarvik keeps its state for this Mac in /home/ann/.local/share/tarvik/macs/0123456789abcdef"
      "0123456789abcdef, since /Users/ann/Library is on a read-only disk.";
  model_ = makeForScreens();
  model_->startup.set(StartupList{});
  auto* view = new StatusView(model_, &stage_.root());
  stack(view);
  stage_.show();
  ASSERT_NE(view->statePlace(), nullptr);
  EXPECT_TRUE(view->statePlace()->isVisible());
  // The cast holds only while the widget behind statePlace is a PlainText.
  EXPECT_EQ(static_cast<crandle::ui::PlainText*>(view->statePlace())->text().toStdString(),
            *keptHere);
  crandle::ui::testing::savePng(crandle::ui::testing::render(stage_.root()),
                                QString("status-state-kept-here-%1").arg(lookName(GetParam())));
  // The line's rectangle is moved into the root's coordinates, so contains fails if even part of
  // it lies outside the stage.
  const QRect shown(view->statePlace()->mapTo(&stage_.root(), QPoint(0, 0)),
                    view->statePlace()->size());
  EXPECT_TRUE(stage_.root().rect().contains(shown)) << "whole, in the first screenful";
}

// A child whose first show runs `change`: a model change that arrives while Qt is still
// showing the view's children.
class ChangeOnShow final : public QWidget {
 public:
  ChangeOnShow(std::function<void()> change, QWidget* parent)
      : QWidget(parent), change_(std::move(change)) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // The callback is moved out before it runs, so a second show event does nothing, and it lives
    // on in a local even if the change destroys this widget.
    if (auto change = std::exchange(change_, {})) change();
  }

 private:
  std::function<void()> change_;
};

TEST_P(StatusViewTest, AListArrivingWhileTheViewShowsItsChildrenReplacesThemSafely) {
  model_ = makeForScreens();
  auto* view = new StatusView(model_, &stage_.root());
  stack(view);
  StartupList list{};
  list.entries.push_back(testing::entryAt(Level::suspicious));
  // The child stands before the pieces the first list makes, so Qt shows it first.
  new ChangeOnShow([&] { model_->startup.set(list); }, view);
  model_->trustSetAside.set(true);
  model_->startup.set(list);
  // Kept only to compare addresses; the old widget may be gone after show, so it must not be
  // dereferenced.
  const QWidget* week = view->week();
  stage_.show();
  EXPECT_NE(view->week(), week);
  QCoreApplication::processEvents();
  ASSERT_EQ(view->trustLabels().size(), 1u);
  EXPECT_TRUE(view->trustLabels()[0]->isVisible());
  EXPECT_TRUE(view->week()->isVisible());
  // An old week still parented under the view would make this 2, even if hidden.
  EXPECT_EQ(view->findChildren<NewThisWeek*>().size(), 1u) << "the old week is gone";
}

TEST_P(StatusViewTest, TheMainWindowHostsTheStatusArea) {
  model_ = makeForScreens();
  // The area is chosen before MainView is built, so its body must be right from construction on.
  model_->area.set(Area::status);
  MainView main(model_);
  EXPECT_NE(dynamic_cast<StatusView*>(main.body()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Looks, StatusViewTest,
                         ::testing::Values(AppearanceMatch::light, AppearanceMatch::dark));

}  // namespace
}  // namespace tarvik::screens
