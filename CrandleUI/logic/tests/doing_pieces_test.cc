/*
 * Exercises the small pieces of state behind confirmations and undo notes. An observed value tells
 * its watchers of each set; the question and the note are each held in a slot that is emptied
 * before their action runs, so an action may fill the slot again. One-shot timers run on a manual
 * clock, so time moves only when a test advances it and nothing here waits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/counted_confirm.h"
#include "CrandleUI/logic/observed.h"
#include "CrandleUI/logic/undo_line.h"

namespace crandle::ui {
namespace {

TEST(ObservedTest, TellsEachWatcherOfEverySetWithItsAnimationWhileTheTicketLives) {
  Observed<int> value(1);
  std::vector<bool> animated;
  // The ticket must be kept: the watcher is called only while it lives, as the reset below shows.
  auto ticket =
      value.watch([&](const std::optional<Animation>& a) { animated.push_back(a.has_value()); });
  value.set(2);
  // The value is already 2, yet the watcher is told again: a set is reported even when it changes
  // nothing.
  value.set(2, Motion::snappy);
  EXPECT_EQ(animated, (std::vector<bool>{false, true}));
  EXPECT_EQ(value.get(), 2);
  ticket.reset();
  value.set(3);
  EXPECT_EQ(animated.size(), 2u);
  EXPECT_EQ(value.watchers(), 0u);
}

TEST(ObservedTest, AWatcherEndedByAnotherDuringASetIsNotCalledAndTicketsMayOutliveTheValue) {
  auto value = std::make_unique<Observed<int>>(0);
  std::unique_ptr<WatchTicket> second;
  int secondCalls = 0;
  // The callback refers to second by reference, so second is declared earlier and filled in
  // afterwards. The first watcher runs first and drops the other's ticket in the middle of the
  // set, so the set must check that a watcher is still there before calling it.
  auto first = value->watch([&](const auto&) { second.reset(); });
  second = value->watch([&](const auto&) { ++secondCalls; });
  value->set(1);
  EXPECT_EQ(secondCalls, 0);
  value.reset();
  first.reset();  // the value is gone: nothing to remove from
}

TEST(CountedConfirmTest, AsksOnlyForMoreThanOneThing) {
  // Counts of 1, 0 and below ask nothing and run the action at once, inside ask(). From 2 up the
  // action waits for confirm().
  struct Case {
    std::int64_t count;
    bool asks;
  } cases[] = {{2, true}, {12, true}, {1, false}, {0, false}, {-1, false}};
  for (const Case& c : cases) {
    CountedConfirm::Pending pending;
    int runs = 0;
    CountedConfirm question(c.count, "Delete?", "Gone for good.", "Delete", true, [&] { ++runs; });
    question.ask(pending);
    EXPECT_EQ(pending.get().has_value(), c.asks) << c.count;
    EXPECT_EQ(runs, c.asks ? 0 : 1) << c.count;
    if (c.asks) {
      EXPECT_EQ(pending.get()->id, question.id);
    }
  }
}

TEST(CountedConfirmTest, EveryQuestionHasItsOwnId) {
  const CountedConfirm a(2, "t", "l", "b", false, {});
  const CountedConfirm b(2, "t", "l", "b", false, {});
  EXPECT_NE(a.id, b.id);
}

TEST(CountedConfirmTest, ConfirmingClearsTheQuestionBeforeItRunsSoTheRunMayAskAgain) {
  CountedConfirm::Pending pending;
  std::vector<bool> pendingWhenRun;
  std::optional<base::UUID> next;
  CountedConfirm(3, "Delete 3?", "", "Delete", true, [&] {
    // Records whether the slot is still full while the action runs. If confirm() cleared it
    // afterwards, it would record true and also wipe out the question asked just below.
    pendingWhenRun.push_back(pending.get().has_value());
    CountedConfirm again(2, "And 2 more?", "", "Delete", true, {});
    next = again.id;
    again.ask(pending);
  }).ask(pending);
  CountedConfirm::confirm(pending);
  EXPECT_EQ(pendingWhenRun, std::vector<bool>{false});
  // Stops here if the slot is empty, because the next line reads through it.
  ASSERT_TRUE(pending.get());
  EXPECT_EQ(pending.get()->id, next);

  int runs = 0;
  CountedConfirm(2, "t", "", "b", true, [&] { ++runs; }).ask(pending);
  CountedConfirm::cancel(pending);
  EXPECT_FALSE(pending.get());
  CountedConfirm::confirm(pending);  // nothing pending: nothing runs
  EXPECT_EQ(runs, 0);
}

TEST(UndoNoteTest, NotesAreEqualByIdAlone) {
  const UndoNote a("3 items held", {});
  // The copy keeps the id, so it stays equal even after its text changes. A new note with the same
  // text gets another id.
  UndoNote copy = a;
  copy.text = "other";
  EXPECT_EQ(a, copy);
  EXPECT_NE(a, UndoNote("3 items held", {}));
}

TEST(UndoNoteTest, UndoClearsTheNoteBeforeCallingItsWayBackOnce) {
  UndoNote::Binding binding;
  std::vector<bool> heldWhenUndone;
  // The action reads the binding from inside the undo, which shows that the note is already gone
  // by then. That is also why the second undoNow() finds nothing to call.
  binding.set(
      UndoNote("3 items held", [&] { heldWhenUndone.push_back(binding.get().has_value()); }));
  UndoNote::undoNow(binding);
  UndoNote::undoNow(binding);  // nothing left: nothing more
  EXPECT_EQ(heldWhenUndone, std::vector<bool>{false});
  EXPECT_FALSE(binding.get());
}

TEST(UndoNoteTest, TheTimerClearsOnlyTheNoteItWasStartedFor) {
  UndoNote::Binding binding;
  const UndoNote first("first", {});
  const UndoNote second("second", {});
  binding.set(second);
  // A late timer for the first note must not take away the note that replaced it, so the id is
  // compared before clearing.
  UndoNote::expire(binding, first.id);
  EXPECT_TRUE(binding.get());
  UndoNote::expire(binding, second.id);
  EXPECT_FALSE(binding.get());
}

TEST(OneShotTest, KeepsOnePendingTimerAndRunsItOnceOnTheClock) {
  auto clock = std::make_shared<ManualClock>();
  OneShot shot(clock);
  std::vector<int> fired;
  shot.start(6, [&] { fired.push_back(1); });
  clock->advance(4);
  shot.start(6, [&] { fired.push_back(2); });  // replaces the first
  EXPECT_EQ(clock->pendingTimers(), 1);
  // The restart at time 4 counts its 6 afresh, so the action is due at 10. This advance stops at
  // 9.9, and the next 0.1 reaches it.
  clock->advance(5.9);
  EXPECT_TRUE(fired.empty());
  clock->advance(0.1);
  EXPECT_EQ(fired, std::vector<int>{2});
  EXPECT_FALSE(shot.pending());
  clock->advance(10);
  EXPECT_EQ(fired.size(), 1u);

  shot.start(1, [&] { fired.push_back(3); });
  shot.cancel();
  clock->advance(2);
  EXPECT_EQ(fired.size(), 1u);
}

TEST(OneShotTest, ItsActionMayStartTheNextAndDroppingItCancels) {
  auto clock = std::make_shared<ManualClock>();
  int fired = 0;
  auto shot = std::make_unique<OneShot>(clock);
  // Starts the timer again from inside its own action, so the shot must be free for a new start by
  // the time the action runs. Runs 1 and 2 restart it; the third makes the test 3 < 3 false and
  // the chain ends.
  std::function<void()> again = [&] {
    if (++fired < 3) shot->start(1, again);
  };
  shot->start(1, again);
  clock->advance(1);
  clock->advance(1);
  clock->advance(1);
  EXPECT_EQ(fired, 3);
  shot->start(1, [&] { ++fired; });
  shot.reset();
  clock->advance(5);
  EXPECT_EQ(fired, 3);
}

}  // namespace
}  // namespace crandle::ui
