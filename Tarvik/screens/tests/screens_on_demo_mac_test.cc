// The main window over the live model of a demo Mac, driven with keys and clicks as a user
// would: the startup list from the real look with a launch agent's facts and reasons, the hold
// of a startup item of two files counted as one thing, and a Quick Scan through its rounds,
// Review, Hold and Done.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>

#include "CrandleUI/action_bar.h"
#include "CrandleUI/area_sidebar.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/scan/findings.h"
#include "Tarvik/screens/scan/place_row.h"
#include "Tarvik/screens/scan/rounds.h"
#include "Tarvik/screens/scan/scan_view.h"
#include "Tarvik/screens/startup/item_detail.h"
#include "Tarvik/screens/startup/startup_column.h"
#include "Tarvik/screens/startup/startup_row.h"
#include "Tarvik/screens/startup/startup_view.h"
#include "Tarvik/screens/startup/why_panel.h"
#include "Tarvik/screens/tests/demo_mac_window.h"
#include "TarvikCore/text/words.h"
#include "base/enum_table.h"

namespace tarvik::screens {
namespace {

class ScreensOnDemoMacTest : public testing::DemoMacWindow {};

TEST_F(ScreensOnDemoMacTest, TheStartupListComesFromTheLookAndALaunchAgentShowsWhatWasRead) {
  showWindow();
  press(Qt::Key_3, Qt::ControlModifier);
  ASSERT_TRUE(model->startup->has_value()) << "showing the window looked";
  const std::vector<StartupEntry>& entries = (*model->startup)->entries;
  EXPECT_EQ(view_->subtitle().toStdString(),
            Words::startupCount(static_cast<std::int64_t>(entries.size())));
  auto* startup = dynamic_cast<StartupView*>(view_->body());
  ASSERT_NE(startup, nullptr);
  ASSERT_NE(startup->column(), nullptr);
  // One row per item: the login and the logout hook, which share their file, too.
  EXPECT_EQ(entries.size(), 16u);
  EXPECT_EQ(startup->column()->rows().size(), entries.size());
  const auto logout = std::ranges::find_if(
      entries, [](const StartupEntry& entry) { return entry.item.label == "LogoutHook"; });
  ASSERT_NE(logout, entries.end());
  StartupRow* hookRow = startup->column()->row(logout->id());
  ASSERT_NE(hookRow, nullptr);
  startup->column()->scroll().ensureWidgetVisible(hookRow);
  QTest::mouseClick(hookRow, Qt::LeftButton);
  settle();
  auto* hookDetail = dynamic_cast<ItemDetail*>(startup->detail());
  ASSERT_NE(hookDetail, nullptr);
  EXPECT_EQ(hookDetail->entry().id(), logout->id()) << "the logout hook opens its own detail";

  const auto agent = std::ranges::find_if(entries, [&](const StartupEntry& entry) {
    return entry.item.path.string().starts_with(launchAgents()) && !entry.verdict.reasons.empty();
  });
  ASSERT_NE(agent, entries.end());
  StartupRow* row = startup->column()->row(agent->id());
  ASSERT_NE(row, nullptr);
  startup->column()->scroll().ensureWidgetVisible(row);
  QTest::mouseClick(row, Qt::LeftButton);
  settle();
  EXPECT_EQ(model->rows->current(), agent->id());
  auto* detail = dynamic_cast<ItemDetail*>(startup->detail());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->entry().item.path, agent->item.path);
  const auto facts = detail->facts();
  EXPECT_TRUE(std::ranges::any_of(facts, [&](const auto& fact) {
    return fact.second.contains(QString::fromStdString(agent->item.path.name()));
  })) << "the settings file is among the facts";
  // Each fact row reads as one element that says its title and value.
  ASSERT_EQ(detail->factLines().size(), facts.size());
  for (std::size_t i = 0; i < facts.size(); ++i) {
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(detail->factLines()[i]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->role(), QAccessible::StaticText);
    EXPECT_EQ(line->text(QAccessible::Name), facts[i].first + ", " + facts[i].second);
    EXPECT_EQ(line->childCount(), 0);
  }
  // The panel has no meta-object of its own, so it is found by its type.
  const QList<QWidget*> parts = detail->findChildren<QWidget*>();
  const auto why = std::ranges::find_if(
      parts, [](QWidget* part) { return dynamic_cast<WhyPanel*>(part) != nullptr; });
  ASSERT_NE(why, parts.end());
  EXPECT_FALSE(dynamic_cast<WhyPanel*>(*why)->cards().empty()) << "the reasons are shown";
  crandle::ui::testing::savePng(crandle::ui::testing::render(*view_), "demo-mac-startup");
}

TEST_F(ScreensOnDemoMacTest, AStartupItemOfTwoFilesIsCountedAsTheHeldListShowsIt) {
  // No faces in flight: the Held count follows at once.
  crandle::ui::UiEnv::setReduceMotionOverride(&stage_->root(), true);
  showWindow();
  press(Qt::Key_3, Qt::ControlModifier);
  const std::optional<StartupEntry> chosen = chooseStartupItem("com.printershare.status");
  ASSERT_TRUE(chosen);
  const StartupEntry entry = *chosen;
  ASSERT_EQ(entry.holdPaths().size(), 2u) << "its property list and its script";
  ASSERT_NE(view_->holdBar(), nullptr);
  press(Qt::Key_Return);

  ASSERT_EQ(model->held->size(), 2u);
  const auto heldCount = [&] {
    for (const crandle::ui::FlowArea& area : view_->sidebar().areas())
      if (area.id == base::rawText(Area::held)) return area.count;
    return std::optional<std::int64_t>();
  };
  // The Held list shows one row to each held file (and to each stray entry, none here), and the
  // count counts the rows.
  ASSERT_TRUE(model->heldStrays->empty());
  EXPECT_EQ(heldCount(), 2);
  ASSERT_TRUE(model->undo->has_value());
  EXPECT_EQ((*model->undo)->text, Words::heldCount(2));
  const auto logged = [&](LogEntry::Kind kind) {
    std::vector<std::string> titles;
    for (const LogEntry& line : *model->log)
      if (line.kind == kind) titles.push_back(line.title);
    return titles;
  };
  // Each line names its file, as the Held rows do.
  std::vector<std::string> named;
  for (const HeldItem& item : *model->held)
    named.push_back(Words::heldFileTitle(entry.item.name(), item.original.name()));
  std::ranges::sort(named);
  std::vector<std::string> held = logged(LogEntry::Kind::held);
  std::ranges::sort(held);
  EXPECT_EQ(held, named);

  model->putBackHeld(model->held->front());
  settle();
  EXPECT_TRUE(model->held->empty());
  std::vector<std::string> back = logged(LogEntry::Kind::putBack);
  std::ranges::sort(back);
  EXPECT_EQ(back, named);
}

TEST_F(ScreensOnDemoMacTest, AQuickScanFindsThePlantedFilesAndHoldingThemEndsAtTheStart) {
  model->area.set(Area::scan);
  showWindow();
  auto* scan = dynamic_cast<ScanView*>(view_->body());
  ASSERT_NE(scan, nullptr);
  ASSERT_EQ(scan->page(), ScanPage::start);
  ASSERT_FALSE(scan->start().choices().empty());
  EXPECT_EQ(scan->start().choices().front()->choice().title, Words::quickScan());
  press(Qt::Key_Return);

  ASSERT_EQ(scan->page(), ScanPage::rounds);
  const std::size_t planted = demo::demoMacExpectedFindings().size();
  std::size_t found = 0;
  for (const PlaceRow* place : scan->rounds().rows()) {
    if (const auto* matched = std::get_if<PlaceState::Found>(&place->state().value)) {
      found += static_cast<std::size_t>(matched->files);
      EXPECT_NE(place->review(), nullptr);
      EXPECT_TRUE(place->review()->isVisibleTo(scan));
    }
  }
  EXPECT_EQ(found, planted) << "every planted file stands under its place";
  crandle::ui::testing::savePng(crandle::ui::testing::render(*view_), "demo-mac-rounds");

  press(Qt::Key_Return);
  ASSERT_EQ(scan->page(), ScanPage::findings);
  EXPECT_EQ(static_cast<std::size_t>(scan->findings().list().numberOfRows()), planted);
  EXPECT_EQ(model->ticked->size(), planted) << "every finding starts ticked";
  press(Qt::Key_Return);

  ASSERT_EQ(scan->page(), ScanPage::heldDone);
  EXPECT_EQ(model->held->size(), planted);
  for (const demo::ExpectedFinding& each : demo::demoMacExpectedFindings())
    EXPECT_FALSE(std::filesystem::exists(mac() + each.path.string())) << each.path.string();
  for (const HeldItem& item : *model->held)
    EXPECT_TRUE(std::filesystem::is_directory(data() + "/Held/" + item.id.text()));
  press(Qt::Key_Return);
  EXPECT_EQ(scan->page(), ScanPage::start);
  EXPECT_EQ(model->held->size(), planted) << "Done keeps them held";
}

// At the window's opening size the Status area after a scan is taller than its view: it scrolls
// without bars, and a wheel brings its closing sentence, the last line, wholly into view.
TEST_F(ScreensOnDemoMacTest, TheStatusAreaAfterAScanScrollsToItsLastLine) {
  model->area.set(Area::scan);
  showWindow();
  press(Qt::Key_Return);  // Quick Scan
  ASSERT_TRUE(model->lastScan->has_value());
  model->area.set(Area::status);
  settle();
  auto* scroll = view_->body()->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  const QWidget* last = nullptr;
  for (QWidget* child : scroll->widget()->findChildren<QWidget*>()) {
    if (!child->isVisibleTo(scroll->widget()) || !dynamic_cast<crandle::ui::PlainText*>(child))
      continue;
    if (!last || child->mapTo(scroll->widget(), QPoint(0, child->height())).y() >
                     last->mapTo(scroll->widget(), QPoint(0, last->height())).y())
      last = child;
  }
  ASSERT_NE(last, nullptr);
  const auto inView = [&] {
    const QRect frame(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
    return scroll->viewport()->rect().contains(frame);
  };
  ASSERT_FALSE(inView()) << "the column is taller than its view";
  const QPoint at = scroll->viewport()->rect().center();
  for (int turn = 0; turn < 40 && !inView(); ++turn) {
    QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll->viewport(), &wheel);
  }
  settle();
  EXPECT_TRUE(inView());
  crandle::ui::testing::savePng(crandle::ui::testing::render(*view_), "demo-mac-status-end");
}

}  // namespace
}  // namespace tarvik::screens
