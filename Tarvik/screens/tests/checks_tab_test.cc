// The Checks tab, the trusted card and the notification control over a real model: what each
// row says and which model operation each control runs, the undo line and the counted
// confirmation of the trusted card, what each show reads again, and how they look in light and
// dark.

#include "Tarvik/screens/settings/checks_tab.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>

#include "CrandleUI/chip_picker.h"
#include "CrandleUI/clipped_text.h"
#include "CrandleUI/counted_confirm.h"
#include "CrandleUI/danger_button.h"
#include "CrandleUI/glow_switch.h"
#include "CrandleUI/notice_card.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/undo_line.h"
#include "Tarvik/model/date_texts.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/screens/items/message_alert.h"
#include "Tarvik/screens/items/notify_control.h"
#include "Tarvik/screens/items/symbol_mark.h"
#include "Tarvik/screens/settings/trusted_card.h"
#include "Tarvik/screens/tests/status_stage.h"
#include "TarvikCore/text/words.h"
#include "mac-adapters/tests/holding_test_mac.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;
using crandle::ui::testing::colorOf;
using crandle::ui::testing::over;

QString titleOf(const crandle::ui::SettingsRow* row) { return row->rowTitle()->title()->text(); }

// A hidden detail gives an empty string, so a test that expects "" accepts a line that is not
// shown as well as one without text. Visibility is asked relative to the title, so a hidden window
// around it does not matter.
QString detailOf(const crandle::ui::RowTitle* title) {
  return title->detail()->isVisibleTo(title) ? title->detail()->text() : QString();
}

// The two sources hold 300 and 40 rules, which is why the tests pass 340 as `count`. The second
// source carries tags in its name and licence, so that a row which read them as rich text would
// show something else.
RulePack packOf(std::int64_t count, std::string date) {
  RulePack pack;
  pack.version = 12;
  pack.count = count;
  pack.date = std::move(date);
  pack.sources = {{.name = "binaryalert", .licence = "Apache-2.0", .url = "", .rules = 300},
                  {.name = "<b>own</b>", .licence = "MIT <i>", .url = "", .rules = 40}};
  return pack;
}

TrustedItem trustedItem(std::string id, std::string name) {
  return TrustedItem{.id = std::move(id),
                     .name = std::move(name),
                     .trusted = base::Date(800'000'000),
                     .level = Level::unusual,
                     .reasons = {},
                     .files = {},
                     .movedFromIgnore = false};
}

// The constructor swaps the model's sources for lambdas that count their calls and read the
// fixture's members when called. The model is made later, in showTab(), so a test changes
// `config`, `sources`, `system` or the saved files before that call. What it changes afterwards
// goes through `model_` or is found at the next read.
class ChecksTabTest : public testing::StatusStage {
 protected:
  explicit ChecksTabTest(AppearanceMatch appearance = AppearanceMatch::light)
      : StatusStage(QSize(640, 2000), appearance) {
    // Both the address and the key of the rule feed are given here, so checks for new rules can
    // run. WithoutAFeedNothingIsFetchedOrClaimed puts an empty configuration in its place before
    // the model is made.
    config = crandle::OwnerConfig(
        base::PlistDictionary{{"TarvikRulesURL", "https://rules.example.org/tarvik/manifest.json"},
                              {"TarvikRulesKey", "MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY="}});
    sources.rules = [this] {
      ++rulesRead_;
      return pack_;
    };
    // The answer is that the feed holds nothing newer: a check that ends without a new pack, so
    // the rules a test has set stay as they are.
    sources.fetchRules = [this] {
      ++fetches_;
      return RuleCheck{RuleCheck::Refused{{RulePack::Refusal::Kind::notNewer}}};
    };
    sources.items = [this] {
      ++looks_;
      return StartupRead{};
    };
    sources.holding = [this](HoldingStore::Helper helper) {
      return holdingMac_.holding().asking(std::move(helper));
    };
  }

  // The tab over a fresh model, shown and settled.
  ChecksTab* showTab() {
    model_ = make();
    // The function is copied out before the member is overwritten, because the new lambda calls
    // the old one. Both wraps are in place before the tab is built, so the reads of its first show
    // are counted too.
    const auto helper = model_->system.helperStatus;
    // The comma operator counts the read and then returns the real answer, so counting does not
    // change the state the tab sees.
    model_->system.helperStatus = [this, helper] { return ++helperReads_, helper(); };
    const auto notify = model_->system.notifyState;
    model_->system.notifyState = [this, notify](auto done) {
      ++notifyReads_;
      notify(std::move(done));
    };
    auto* tab = new ChecksTab(model_, nullptr, &stage_.root());
    stack(tab);
    stage_.show();
    loop.runUntilIdle();
    return tab;
  }

  // Edits a copy and hands it back whole through the model's own setter, so the tab and the saved
  // file follow as they do for a change made on screen.
  void setSettings(const std::function<void(TarvikSettings&)>& edit) {
    TarvikSettings changed = *model_->settings;
    edit(changed);
    model_->setSettings(changed);
  }

  // The model's own read of trusted.json, which no screen asks for.
  void loadTrust() { std::static_pointer_cast<TarvikModel>(model_)->loadTrust(); }

  // The tab over a model that trusts "Foo" and "Bar" and can save its list.
  ChecksTab* showTrusting() {
    // The key has to be in the sources before showTab() makes the model. It is what lets a change
    // to the list be saved; AStopTrustingThatIsNotSavedSaysSo sets none and gets the alert.
    sources.trustKey = [] { return TrustKey::fromBytes(std::vector<std::uint8_t>(32, 7)); };
    ChecksTab* tab = showTab();
    loadTrust();
    // Set after the load, so that these two items are what the card shows rather than what was
    // read from the saved file.
    model_->trusted.set(
        TrustList{.items = {trustedItem("/a.plist", "Foo"), trustedItem("/b.plist", "Bar")}});
    return tab;
  }

  tarvik::testing::TestMac holdingMac_;
  // What the rules source returns at each read; empty stands for no rules. A change here reaches
  // the tab at the next read, or at once when the test also sets `model_->rules`.
  std::optional<RulePack> pack_;
  int rulesRead_ = 0;
  int fetches_ = 0;
  int looks_ = 0;
  int helperReads_ = 0;
  int notifyReads_ = 0;
};

// The values are set on the model and the rows are read straight after, with no run of the loop,
// so the tab has to follow within the call to set().
TEST_F(ChecksTabTest, RulesTitleLineAndRuleSets) {
  ChecksTab* tab = showTab();
  EXPECT_EQ(titleOf(tab->rulesRow()), "Rules");
  EXPECT_EQ(tab->ruleSetsCard(), nullptr);
  EXPECT_EQ(detailOf(tab->rulesRow()->rowTitle()), "") << "never checked, not old: no line";

  // The title writes the pack's 2099-02-01 out as Feb 1, 2099. A fixed time zone keeps that day
  // the same on each machine that runs the test.
  testing::useUtc();
  pack_ = packOf(340, "2099-02-01");
  model_->rules.set(pack_);
  EXPECT_EQ(titleOf(tab->rulesRow()), "340 rules, from Feb 1, 2099");
  ASSERT_NE(tab->ruleSetsCard(), nullptr);
  // The rows follow the order of the pack's sources. The first name is shown in its proper
  // capitals instead of the lower case the pack holds, and the second row joins its count and
  // licence into one line, tag included.
  const auto rows = testing::below<crandle::ui::SettingsRow>(tab->ruleSetsCard());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(titleOf(rows[0]), "BinaryAlert");
  EXPECT_EQ(detailOf(rows[1]->rowTitle()), "40 rules, MIT <i>");
  EXPECT_EQ(rows[1]->rowTitle()->detail()->textFormat(), Qt::PlainText);

  model_->ruleCheck.set(RuleCheck{RuleCheck::NotSetUp{}});
  EXPECT_EQ(detailOf(tab->rulesRow()->rowTitle()),
            "New rules aren't published yet. Tarvik uses the rules it came with.");
}

TEST_F(ChecksTabTest, CheckNowRunsOneFetchAndWaitsForIt) {
  ChecksTab* tab = showTab();
  setSettings([](TarvikSettings& s) { s.ruleUpdates = false; });
  EXPECT_FALSE(tab->checkNowButton()->isEnabled());
  // Called directly, past the disabled button: checkNow() itself has to refuse while updates are
  // off.
  tab->checkNow();
  EXPECT_EQ(fetches_, 0);

  setSettings([](TarvikSettings& s) { s.ruleUpdates = true; });
  // Turning updates on may start a fetch of its own. The loop lets it finish, and counting from
  // `before` leaves just what the clicks add.
  loop.runUntilIdle();
  const int before = fetches_;
  EXPECT_TRUE(tab->checkNowButton()->isEnabled());
  QTest::mouseClick(tab->checkNowButton(), Qt::LeftButton);
  // The loop has not run between the two clicks, so the second one comes while the first check is
  // still under way and must not start another fetch.
  QTest::mouseClick(tab->checkNowButton(), Qt::LeftButton);
  EXPECT_TRUE(tab->checking());
  EXPECT_FALSE(tab->checkNowButton()->isEnabled());
  loop.runUntilIdle();
  EXPECT_EQ(fetches_, before + 1);
  EXPECT_FALSE(tab->checking());
  EXPECT_TRUE(tab->checkNowButton()->isEnabled());
  // The source refused the pack as not newer, and the row tells that as a finished check, not as a
  // failure. The expected text is built from the same `now`, so the two cannot drift apart.
  EXPECT_EQ(detailOf(tab->rulesRow()->rowTitle()).toStdString(),
            "Last checked " + relativeDateAndTimeText(*now))
      << "the newest rules, checked at the model's now";
}

TEST_F(ChecksTabTest, WhileOpenRowsWriteTheSettings) {
  ChecksTab* tab = showTab();
  // With two folders refused the line names Downloads first, then the Desktop, and goes on to the
  // advice after the last of them.
  model_->refusedFolders.set({WatchFolder::downloads, WatchFolder::desktop});
  EXPECT_TRUE(
      detailOf(tab->newFilesSwitch()->rowTitle()).startsWith("Tarvik can't read Downloads."));
  EXPECT_TRUE(detailOf(tab->newFilesSwitch()->rowTitle())
                  .contains(". Tarvik can't read your Desktop. To let it"));

  // The setting starts on, so one click turns it off. The saved JSON is checked as well as the
  // model, since a switch that changed the model alone would lose its state at the next start.
  QTest::mouseClick(tab->newFilesSwitch()->control(), Qt::LeftButton);
  EXPECT_FALSE(model_->settings->watchDownloads);
  EXPECT_NE(app->files["settings.json"].find("\"watchDownloads\":false"), std::string::npos);

  // Each pair is a chip's place in the row and the word saved for it. The order 1, 2, 0 makes each
  // choice differ from the one before, so each line of the list needs a save of its own.
  const std::pair<std::size_t, const char*> chips[] = {
      {1, "quickDaily"}, {2, "fullWeekly"}, {0, "off"}};
  for (const auto& [index, saved] : chips) {
    tab->scheduleChips()->choose(index);
    EXPECT_NE(app->files["settings.json"].find(std::string("\"scheduled\":\"") + saved + "\""),
              std::string::npos)
        << saved;
  }
  // The loop above ended on "off", so the daily scan is chosen again to give the reason for
  // waiting a schedule to belong to.
  tab->scheduleChips()->choose(1);
  model_->scheduleWait.set(Schedule::Why::hot);
  EXPECT_EQ(detailOf(tab->scheduleRow()->rowTitle()),
            "A Quick Scan each day: waiting for the Mac to cool down.");
}

TEST_F(ChecksTabTest, HelperRowByStateAndTurnOn) {
  // Makes the fake system fail the setup with this text. The tags in it show that a message from
  // outside is displayed as typed.
  system.turnOnFailure = "Authorization <b>failed</b>";
  ChecksTab* tab = showTab();
  ASSERT_NE(tab->helperButton(), nullptr);
  EXPECT_EQ(tab->helperButton()->text(), "Turn On");
  QTest::mouseClick(tab->helperButton(), Qt::LeftButton);
  // The button is asked for again after each step, because the row may build a new one when its
  // state changes and a kept pointer could then be stale.
  ASSERT_NE(tab->helperButton(), nullptr);
  EXPECT_FALSE(tab->helperButton()->isEnabled()) << "while the setup waits for the password";
  loop.runUntilIdle();
  ASSERT_NE(tab->helperButton(), nullptr);
  EXPECT_TRUE(tab->helperButton()->isEnabled());
  EXPECT_EQ(detailOf(tab->helperRow()->rowTitle()), "Authorization <b>failed</b>");
  EXPECT_EQ(tab->helperRow()->rowTitle()->detail()->textFormat(), Qt::PlainText);

  // The administrator set it up by hand: the failure of the earlier Turn On is stale.
  system.helper = HelperState::needsApproval;
  // The fake's state has changed, but the tab learns of it when the model reads it again. The row
  // then shows the new state's line in place of the failed setup's message.
  model_->refreshHelperState();
  EXPECT_EQ(tab->helperButton(), nullptr);
  EXPECT_EQ(detailOf(tab->helperRow()->rowTitle()).toStdString(),
            Words::helperLine(HelperState::needsApproval));

  system.helper = HelperState::on;
  model_->refreshHelperState();
  // Once the helper is on or waits for approval there is nothing to turn on, and the button is
  // gone, so helperButton() gives null. During a setup it stays and is merely disabled.
  EXPECT_EQ(tab->helperButton(), nullptr);
  EXPECT_EQ(detailOf(tab->helperRow()->rowTitle()),
            "On. Tarvik asks it only when you hold a system startup item.");
}

// The demo Mac lies below a home folder: the row says beforehand that the helper cannot serve
// it, and Turn On is unavailable with that reason as its help text; a press asks nobody.
TEST_F(ChecksTabTest, AMacFolderTheHelperCannotServeIsToldBeforeTurnOn) {
  system.blockedBy = "/home/ann";
  ChecksTab* tab = showTab();
  model_->refreshHelperState();
  const std::string why = Words::helperNotServed("/home/ann");
  EXPECT_EQ(detailOf(tab->helperRow()->rowTitle()).toStdString(), why);
  ASSERT_NE(tab->helperButton(), nullptr);
  EXPECT_FALSE(tab->helperButton()->isEnabled());
  EXPECT_EQ(tab->helperButton()->toolTip().toStdString(), why);
  // A disabled button ignores the click. The loop runs all the same, so that a request started by
  // mistake would be counted in `turnOns` before it is read.
  QTest::mouseClick(tab->helperButton(), Qt::LeftButton);
  loop.runUntilIdle();
  EXPECT_EQ(system.turnOns, 0);
  EXPECT_EQ(detailOf(tab->helperRow()->rowTitle()).toStdString(), why);

  // Once the way is root's alone, Turn On acts again.
  system.blockedBy = std::nullopt;
  model_->refreshHelperState();
  ASSERT_NE(tab->helperButton(), nullptr);
  EXPECT_TRUE(tab->helperButton()->isEnabled());
  EXPECT_TRUE(tab->helperButton()->toolTip().isEmpty());
}

// A build without the rule feed's key fetches nothing: its switch is off and unavailable with
// the reason, Check Now cannot run, and the rules row gives the day of the rules it came with.
TEST_F(ChecksTabTest, WithoutAFeedNothingIsFetchedOrClaimed) {
  // Replaces the configuration the fixture's constructor gave, before showTab() makes a model from
  // it.
  config = crandle::OwnerConfig();
  testing::useUtc();
  pack_ = packOf(340, "2020-02-01");
  ChecksTab* tab = showTab();
  crandle::ui::SettingsSwitch* rules = tab->ruleUpdatesSwitch();
  EXPECT_EQ(rules->rowTitle()->title()->text(), "Get new rules");
  EXPECT_EQ(detailOf(rules->rowTitle()).toStdString(), Words::rulesNoFeed());
  // The switch shows what happens, not what is stored: `ruleUpdates` stays true while the switch
  // reads off. What it displays must therefore not be written back to the settings.
  EXPECT_FALSE(rules->isOn()) << "the setting is on by default, yet nothing is fetched";
  EXPECT_FALSE(rules->isEnabled());
  QTest::mouseClick(rules, Qt::LeftButton);
  EXPECT_TRUE(model_->settings->ruleUpdates) << "the press changed nothing";
  EXPECT_FALSE(tab->checkNowButton()->isEnabled());
  tab->checkNow();
  loop.runUntilIdle();
  EXPECT_EQ(fetches_, 0);
  EXPECT_EQ(detailOf(tab->rulesRow()->rowTitle()),
            "These rules are from Feb 1, 2020. This copy of Tarvik fetches no new ones.");
}

TEST_F(ChecksTabTest, IgnoredRowsAndStopIgnoring) {
  // Saved before the model is made, so that it starts with these. The rows show the names, not the
  // keys k1 and k2.
  app->files["settings.json"] = R"({"ignored":{"k1":"alpha","k2":"Zed"}})";
  ChecksTab* tab = showTab();
  ASSERT_EQ(tab->ignoredRows().size(), 2u);
  EXPECT_EQ(tab->nothingIgnoredRow(), nullptr);
  // "Zed" stands before "alpha", which neither the order of the keys nor an alphabet blind to case
  // would give. Comparing character codes does: Z is 90 and a is 97.
  EXPECT_EQ(titleOf(tab->ignoredRows()[0].first), "Zed");
  EXPECT_EQ(titleOf(tab->ignoredRows()[1].first), "alpha");
  // The button's description carries the item's name, so a screen reader can tell this row's
  // button from its neighbour's.
  EXPECT_EQ(tab->ignoredRows()[1].second->accessibleDescription(), "alpha");

  // Counted from here, since showing the tab may already have looked. To stop ignoring something
  // must start a new look at the startup items, and the test asks for at least one more, not an
  // exact number.
  const int looks = looks_;
  QTest::mouseClick(tab->ignoredRows()[0].second, Qt::LeftButton);
  loop.runUntilIdle();
  EXPECT_EQ(app->files["settings.json"].find("k2"), std::string::npos);
  EXPECT_NE(app->files["settings.json"].find("k1"), std::string::npos);
  EXPECT_GT(looks_, looks);
  ASSERT_EQ(tab->ignoredRows().size(), 1u);
  EXPECT_EQ(titleOf(tab->ignoredRows()[0].first), "alpha");

  // The list of rows is fetched anew: with Zed gone, index 0 is now alpha, the last one left. Its
  // click brings up the "Nothing ignored." row without a run of the loop.
  QTest::mouseClick(tab->ignoredRows()[0].second, Qt::LeftButton);
  ASSERT_NE(tab->nothingIgnoredRow(), nullptr);
  EXPECT_EQ(titleOf(tab->nothingIgnoredRow()), "Nothing ignored.");
}

TEST_F(ChecksTabTest, EachShowReadsRulesHelperAndNotificationsOnce) {
  ChecksTab* tab = showTab();
  EXPECT_EQ(rulesRead_, 1);
  EXPECT_EQ(helperReads_, 1);
  EXPECT_EQ(notifyReads_, 1);
  // A different pack for the second read. The counters show that the read took place, and the
  // comparison at the end that its result reached the model.
  pack_ = packOf(340, "2026-02-01");
  tab->hide();
  tab->show();
  loop.runUntilIdle();
  EXPECT_EQ(rulesRead_, 2);
  EXPECT_EQ(helperReads_, 2);
  EXPECT_EQ(notifyReads_, 2);
  EXPECT_EQ(*model_->rules, pack_);
}

TEST_F(ChecksTabTest, NotificationRowFollowsThePermission) {
  system.state = FirstRun::Notify::notAsked;
  ChecksTab* tab = showTab();
  EXPECT_EQ(tab->notifyControl()->look(), NotifyControlLook::allow);
  ASSERT_NE(tab->notifyControl()->button(), nullptr);
  EXPECT_EQ(tab->notifyControl()->button()->text(), "Allow");
  // The system answers the request with a refusal.
  bool asked = false;
  // Put in place after the tab was built, so the button has to go through the model's system when
  // it is pressed. The state changes before `done` is called, so a read set off by the answer
  // already finds the refusal.
  model_->system.notifyAsk = [&](auto done) {
    asked = true;
    system.state = FirstRun::Notify::refused;
    done(false);
  };
  QTest::mouseClick(tab->notifyControl()->button(), Qt::LeftButton);
  loop.runUntilIdle();
  EXPECT_TRUE(asked);
  EXPECT_EQ(tab->notifyControl()->look(), NotifyControlLook::offOpenSettings);
  // The permission is still refused, but an error now explains it: the row's detail tells what
  // happened, and the control drops its own sentence about being off and keeps the way to System
  // Settings.
  model_->notifyFailed.set(true);
  EXPECT_EQ(detailOf(tab->notifyRow()->rowTitle()),
            "macOS answered Tarvik's request with an error. See if System Settings lists Tarvik "
            "under Notifications.");
  EXPECT_EQ(tab->notifyControl()->look(), NotifyControlLook::openSettings);
}

// The card's parts depend on the number of items: none shows the empty row, one shows its row
// alone, and from two on a row with the count and Stop Trusting All is added.
TEST_F(ChecksTabTest, TrustedCardRows) {
  ChecksTab* tab = showTab();
  TrustedCard* card = tab->trustedCard();
  ASSERT_NE(card->emptyRow(), nullptr);
  EXPECT_EQ(titleOf(card->emptyRow()), "Nothing trusted yet.");
  EXPECT_TRUE(card->rows().empty());
  EXPECT_EQ(card->countRow(), nullptr);

  model_->trusted.set(TrustList{.items = {trustedItem("/a.plist", "Foo")}});
  EXPECT_EQ(card->emptyRow(), nullptr);
  ASSERT_EQ(card->rows().size(), 1u);
  EXPECT_EQ(card->countRow(), nullptr);
  EXPECT_EQ(card->rows()[0].stop->accessibleDescription(), "Foo");

  model_->trusted.set(
      TrustList{.items = {trustedItem("/a.plist", "Foo"), trustedItem("/b.plist", "<b>Bar</b>")}});
  ASSERT_EQ(card->rows().size(), 2u);
  // Put in second but shown first, as the rows stand by name: the character < has code 60, F has
  // 70.
  EXPECT_EQ(titleOf(card->rows()[0].row), "<b>Bar</b>");
  EXPECT_EQ(card->rows()[0].row->rowTitle()->title()->textFormat(), Qt::PlainText);
  ASSERT_NE(card->countRow(), nullptr);
  EXPECT_EQ(titleOf(card->countRow()), "2 items trusted");
  EXPECT_EQ(card->stopAllButton()->text(), "Stop Trusting All");
}

// A trusted list that is there but cannot be opened is not an empty one: the card shows only
// what failed, the key's fault where the key failed, and no "Nothing trusted yet.".
TEST_F(ChecksTabTest, AListThatCannotBeOpenedShowsOnlyTheFault) {
  const TrustKeyPlace keyring{.kind = TrustKeyPlace::Kind::keyring, .path = {}};
  const TrustKeyPlace away{.kind = TrustKeyPlace::Kind::none,
                           .path = "/home/ann/.local/share/tarvik/trust.key.in-keyring",
                           .fault = TrustKeyPlace::Fault::keyringAway};
  // `listThere` puts a saved list on the disk, `readFails` makes reading files fail, `keyGiven`
  // decides whether the source hands out a key, and `place` is what it tells about where the key
  // is kept.
  struct Case {
    const char* name;
    bool listThere;
    bool readFails;
    bool keyGiven;
    TrustKeyPlace place;
    std::vector<std::string> rows;  // the card's row titles, top to bottom
  };
  const std::string unopened =
      "Tarvik couldn't open your trusted list, so nothing shows as yours for now. It tries "
      "again at the next look.";
  // Just the missing file counts as an empty list. With the key away, the key's row tells the
  // fault alone; with the key at hand but the file unreadable, a sentence about the list stands
  // above it.
  for (const Case& c : {
           Case{"no-list-yet", false, false, true, keyring, {"Nothing trusted yet.", "Trust key"}},
           Case{"the-key-is-away", true, false, false, away, {"Trust key"}},
           Case{"the-list-cannot-be-read", true, true, true, keyring, {unopened, "Trust key"}},
       }) {
    SCOPED_TRACE(c.name);
    // The files and the failing reads belong to the fixture and outlast a case, so each turn sets
    // both again before it makes its model.
    app->files.erase("trusted.json");
    if (c.listThere) app->files["trusted.json"] = "{}";
    app->failReads = c.readFails;
    // Both sources hold the case by reference, so they are good for this turn of the loop and are
    // replaced in the next before a new model is made.
    sources.trustKey = [&c]() -> std::optional<TrustKey> {
      if (!c.keyGiven) return std::nullopt;
      return TrustKey::fromBytes(std::vector<std::uint8_t>(32, 7));
    };
    sources.trustKeyPlace = [&c] { return c.place; };
    ChecksTab* tab = showTab();
    loadTrust();
    loop.runUntilIdle();
    std::vector<std::string> rows;
    for (const auto* row : testing::below<crandle::ui::SettingsRow>(tab->trustedCard())) {
      if (row->isVisibleTo(tab)) rows.push_back(titleOf(row).toStdString());
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(detailOf(tab->trustedCard()->keyRow()->rowTitle()).toStdString(),
              Words::trustKeyPlace(c.place));
    crandle::ui::testing::savePng(crandle::ui::testing::render(*tab->trustedCard()),
                                  QString("trusted-card-") + c.name);
    // The stage's root owns the tab and lives through all the cases, so without this the next
    // turn's tab would share the stage with this one.
    delete tab;
  }
}

TEST_F(ChecksTabTest, StopTrustingOffersUndoInTheTab) {
  ChecksTab* tab = showTrusting();
  TrustedCard* card = tab->trustedCard();
  // Row 1 is Foo although it was given first: by name, Bar comes before it.
  QTest::mouseClick(card->rows()[1].stop, Qt::LeftButton);
  ASSERT_EQ(card->rows().size(), 1u);
  // The key let the list be saved, so there is an undo line and no alert.
  EXPECT_EQ(*model_->message, std::nullopt);
  ASSERT_NE(tab->undoLine()->card(), nullptr);
  EXPECT_EQ(tab->undoLine()->card()->textLine()->text(), "Stopped trusting Foo.");

  // The settings window's undo line leaves Ctrl+Z alone.
  QWidget* window = stage_.root().window();
  // Key shortcuts act in the active window. Without this wait, Ctrl+Z could do nothing merely
  // because the window was not active yet, and the check below would pass without testing
  // anything.
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return window->isActiveWindow(); }));
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(card->rows().size(), 1u);

  QTest::mouseClick(tab->undoLine()->card()->undoButton(), Qt::LeftButton);
  EXPECT_EQ(card->rows().size(), 2u);
  // The offer is used up: after the undo the model holds none, so the same change cannot be taken
  // back twice.
  EXPECT_EQ(*model_->settingsUndo, std::nullopt);
}

TEST_F(ChecksTabTest, StopTrustingAllAsksInPlace) {
  ChecksTab* tab = showTrusting();
  TrustedCard* card = tab->trustedCard();
  QTest::mouseClick(card->stopAllButton(), Qt::LeftButton);
  ASSERT_NE(tab->confirmation()->sheet(), nullptr);
  EXPECT_NE(tab->confirmation()->overlay(), nullptr) << "in place, not a sheet";
  // Gathers the texts in the confirmation without relying on their order or place; a failure
  // prints them joined with bars.
  const QStringList texts = [&] {
    QStringList found;
    for (const auto* text : testing::below<crandle::ui::PlainText>(tab->confirmation()->sheet()))
      found << text->text();
    return found;
  }();
  EXPECT_TRUE(texts.contains("Stop trusting all 2 items?")) << texts.join("|").toStdString();
  EXPECT_TRUE(texts.contains("Each goes back to the level Tarvik works out. You can undo this."));

  // Cancel has to leave the list alone and also clear the model's request, or the next press of
  // the button would find the old question still standing.
  QTest::mouseClick(tab->confirmation()->sheet()->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(card->rows().size(), 2u);
  EXPECT_EQ(*model_->settingsConfirm, std::nullopt);

  QTest::mouseClick(card->stopAllButton(), Qt::LeftButton);
  ASSERT_NE(tab->confirmation()->sheet(), nullptr);
  // Return, sent to the sheet itself, confirms. Both items go in one step, so the undo line gives
  // their number where a single item would be named.
  QTest::keyClick(tab->confirmation()->sheet(), Qt::Key_Return);
  EXPECT_TRUE(card->rows().empty());
  ASSERT_NE(tab->undoLine()->card(), nullptr);
  EXPECT_EQ(tab->undoLine()->card()->textLine()->text(), "Stopped trusting 2 items.");
}

TEST_F(ChecksTabTest, AStopTrustingThatIsNotSavedSaysSo) {
  ChecksTab* tab = showTab();
  // The list is set without a key in the sources. The item still leaves the list in memory, but
  // the save fails, and the alert has to say how long the change lasts.
  model_->trusted.set(TrustList{.items = {trustedItem("/a.plist", "Foo")}});
  QTest::mouseClick(tab->trustedCard()->rows()[0].stop, Qt::LeftButton);
  const crandle::ui::NoticeCard* alert = tab->messageAlert()->card();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->titleText()->text(), "Tarvik couldn't save your trusted list.");
  ASSERT_NE(alert->previewText(), nullptr);
  EXPECT_EQ(alert->previewText()->text(), "The change lasts until Tarvik quits.");
}

TEST_F(ChecksTabTest, NotifyControlShowsEachState) {
  model_ = make();
  int allows = 0;
  int opens = 0;
  auto* control = new NotifyControl(
      std::nullopt, false,
      {.allow = [&] { ++allows; }, .openSettings = [&] { ++opens; }, .canOpenSettings = true},
      &stage_.root());
  stack(control);
  stage_.show();
  // Collects the labels first and the buttons after them, so a state with both reads as
  // "label|button" wherever the two stand on the screen. Hidden ones are left out.
  const auto texts = [&] {
    QStringList found;
    for (const auto* label : testing::below<QLabel>(control)) {
      if (label->isVisibleTo(control)) found << label->text();
    }
    for (const auto* button : testing::below<QAbstractButton>(control)) {
      if (button->isVisibleTo(control)) found << button->text();
    }
    return found.join("|").toStdString();
  };
  using Notify = FirstRun::Notify;
  // The flag makes a difference where the permission is refused: with it the control shows the
  // button alone, without it a sentence comes first. An unknown state shows nothing at all.
  const std::tuple<std::optional<Notify>, bool, std::string> cases[] = {
      {Notify::allowed, true, "On"},
      {Notify::refused, true, "Open Settings"},
      {Notify::notAsked, false, "Allow"},
      {Notify::allowed, false, "On"},
      {Notify::refused, false, "This desktop shows no notifications.|Open Settings"},
      {std::nullopt, false, ""},
  };
  for (const auto& [state, failed, shown] : cases) {
    control->setState(state, failed);
    // Widgets replaced by setState() may still await deletion. Sending these events removes them
    // now, so that the search for children does not find the previous state's labels and buttons.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(texts(), shown) << shown;
    EXPECT_EQ(control->checkMark() != nullptr, shown == "On") << shown;
    if (control->button()) QTest::mouseClick(control->button(), Qt::LeftButton);
  }
  // One case shows Allow and two show Open Settings, and the loop presses each button once. A
  // press wired to the wrong callback would upset both counts.
  EXPECT_EQ(allows, 1);
  EXPECT_EQ(opens, 2);
}

// Runs the same fixture once for each appearance. The parameter is handed to the stage in the
// constructor, as the appearance has to be known before anything is drawn.
class ChecksTabLookTest : public ChecksTabTest,
                          public ::testing::WithParamInterface<AppearanceMatch> {
 protected:
  ChecksTabLookTest() : ChecksTabTest(GetParam()) {}

  // Whether some pixel of `area` is `token` over the colour at `under` (the area's top-left
  // when not given).
  static bool holdsInk(const QImage& image, QRect area, const crandle::ui::TwoTone& token,
                       AppearanceMatch appearance, std::optional<QPoint> under = std::nullopt) {
    // A token may be partly transparent, so the colour to look for is the token laid over the
    // backdrop. `under` must therefore be a pixel beside the drawn shape, not on it.
    const QColor ink =
        over(colorOf(token.resolve(appearance)), image.pixelColor(under.value_or(area.topLeft())));
    // QRect's bottom() and right() are the last row and column inside the area, hence the <=. One
    // match within 8 is enough, so `area` should take in nothing else of that colour.
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (crandle::ui::testing::pixelNear(image, QPoint(x, y), ink, 8)) return true;
      }
    }
    return false;
  }

  // Turns an area in a widget's own coordinates into the root's, which are those of the rendered
  // picture.
  QRect inRoot(const QWidget* widget, QRectF area) {
    return QRect(widget->mapTo(&stage_.root(), area.topLeft().toPoint()), area.size().toSize());
  }
};

TEST_P(ChecksTabLookTest, SwitchesCardsAndTheCheckMark) {
  system.state = FirstRun::Notify::allowed;
  pack_ = packOf(340, "2026-02-01");
  ChecksTab* tab = showTab();
  model_->trusted.set(
      TrustList{.items = {trustedItem("/a.plist", "Foo"), trustedItem("/b.plist", "Bar")}});
  model_->helperStatus.set(HelperState::off);
  // Moves the stage's clock on so that animations have come to rest, then lets the widgets take
  // that in before the picture is made.
  stage_.clock().advance(2);
  QCoreApplication::processEvents();
  const QImage image = crandle::ui::testing::render(stage_.root());
  crandle::ui::testing::savePng(
      image, QString("checks-tab-") + (GetParam() == AppearanceMatch::dark ? "dark" : "light"));
  const AppearanceMatch look = GetParam();
  const crandle::ui::Accent accent = crandle::ui::UiEnv::accent(tab);

  // An off switch's track is Surface.control; an on switch's track is in the accent.
  const crandle::ui::GlowSwitch* off = tab->readSwitch()->control();
  ASSERT_FALSE(tab->readSwitch()->isOn());
  // Cuts the switch down to the right part of its track, clear of the edges and of the knob, which
  // rests on the left while it is off. `beside` lies 4 pixels left of the switch, on the card the
  // track is laid over.
  const QRect offTrack = inRoot(off, off->switchRect().adjusted(24, 8, -6, -8));
  const QPoint beside = inRoot(off, off->switchRect()).topLeft() - QPoint(4, 0);
  EXPECT_TRUE(holdsInk(image, offTrack, crandle::ui::Surface::control(), look, beside));
  const crandle::ui::GlowSwitch* on = tab->keepHeldSwitch()->control();
  setSettings([](TarvikSettings& s) { s.keepHeld = true; });
  // The first picture was made before the switch was turned on, so the clock moves again and a
  // second one is rendered.
  stage_.clock().advance(2);
  const QImage lit = crandle::ui::testing::render(stage_.root());
  const QColor track = lit.pixelColor(inRoot(on, on->switchRect()).topLeft() + QPoint(6, 11));
  const QColor top = colorOf(accent.top.resolve(look));
  const QColor bottom = colorOf(accent.bottom.resolve(look));
  // The accent runs from one colour to another, so each channel may lie anywhere between the two,
  // with 12 to spare: ends of 40 and 90 accept 28 to 102. min and max allow either end to be the
  // brighter one.
  const auto between = [](int value, int a, int b) {
    return value >= std::min(a, b) - 12 && value <= std::max(a, b) + 12;
  };
  EXPECT_TRUE(between(track.red(), top.red(), bottom.red()) &&
              between(track.green(), top.green(), bottom.green()) &&
              between(track.blue(), top.blue(), bottom.blue()))
      << track.name().toStdString();

  // The hairline between the trusted card's rows is Surface.hairline.
  const QWidget* hairline = tab->trustedCard()->settingsCard()->hairlines()[1];
  ASSERT_TRUE(hairline->isVisible());
  // Starts 4 pixels above the line and is 9 high, so it holds the line with room on both sides.
  // Its top-left corner is plain card, which holdsInk() takes as the backdrop.
  const QRect rule(hairline->mapTo(&stage_.root(), QPoint(8, -4)), QSize(20, 9));
  EXPECT_TRUE(holdsInk(image, rule, crandle::ui::Surface::hairline(), look));

  // The notification control's check mark is drawn in the accent's ink.
  SymbolMark* mark = tab->notifyControl()->checkMark();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->ink(), accent.ink);
  EXPECT_TRUE(holdsInk(image, inRoot(mark, QRectF(mark->rect())), accent.ink, look));
}

// The saved pictures carry the appearance in their names, so the two runs do not overwrite each
// other.
INSTANTIATE_TEST_SUITE_P(Looks, ChecksTabLookTest,
                         ::testing::Values(AppearanceMatch::light, AppearanceMatch::dark));

}  // namespace
}  // namespace tarvik::screens
