// The program on a screen of 860 × 560, the main window's least size, over a demo Mac: each area
// of the main window at that size, the first run's window, and the sheets over a window shrunk
// to its least while they show. Each is kept as the PNG "small-<state>" and read as a person
// reads it (screen_probe.h): every control whole, inside the window and apart from the others,
// every text whole, titles broken between words. ctest gives this group its screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>

#include "CrandleUI/counted_confirm.h"
#include "CrandleUI/glass_window.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/onboarding/first_run_window.h"
#include "Tarvik/screens/onboarding/onboarding_view.h"
#include "Tarvik/screens/startup/item_detail.h"
#include "Tarvik/screens/startup/startup_view.h"
#include "Tarvik/screens/tests/demo_mac_window.h"
#include "Tarvik/screens/tests/screen_probe.h"
#include "Tarvik/screens/trust_sheet/trust_sheet.h"

namespace tarvik::screens {
namespace {

constexpr QSize kScreen = MainView::kMinimumSize;

class SmallScreenTest : public testing::DemoMacWindow {
 protected:
  void SetUp() override {
    DemoMacWindow::SetUp();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->availableGeometry().size(), kScreen)
        << "run through ctest, which gives these tests a screen of 860 × 560";
    crandle::ui::UiEnv::setReduceMotionOverride(&stage_->root(), true);
    stage_->root().move(0, 0);
    resizeWindow(MainView::kMinimumSize);
    showWindow();
  }

  // Keeps `window` as "small-<state>" and expects nothing in it cut, broken or overlapping.
  // A window of its own (not the stage that stands for the main window) lies on the screen with
  // its frame.
  void expectWhole(QWidget& window, const std::string& state) {
    crandle::ui::testing::savePng(crandle::ui::testing::render(window),
                                  QString::fromStdString("small-" + state));
    const std::vector<std::string> faults = testing::faultsOf(window);
    EXPECT_TRUE(faults.empty()) << state << ":" << testing::listed(faults);
    if (&window == &stage_->root()) return;
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(window.screen()->availableGeometry().contains(frame))
        << state << " lies partly off the screen: " << frame.y() << " to " << frame.bottom();
  }

  void chooseArea(int number) {
    press(static_cast<Qt::Key>(Qt::Key_0 + number), Qt::ControlModifier);
  }
};

TEST_F(SmallScreenTest, EveryAreaAtTheWindowsLeastShowsEveryControlWhole) {
  struct Shown {
    std::string state;
    int area;  // its number in the sidebar, Ctrl+1…6
    std::function<void()> before;
  };
  const std::vector<Shown> table = {
      {"status", 1, [] {}},
      {"scan", 2, [] {}},
      {"startup", 3, [] {}},
      // The detail of an item whose two-word name does not fit beside its badge.
      {"startup-detail", 3, [&] { ASSERT_TRUE(chooseStartupItem("com.freeconvert.helper")); }},
      {"startup-held", 3, [&] { press(Qt::Key_Return); }},
      {"access", 4, [] {}},
      {"held", 5, [] {}},
      {"log", 6, [] {}},
  };
  for (const Shown& shown : table) {
    chooseArea(shown.area);
    shown.before();
    settle();
    ASSERT_EQ(stage_->root().size(), MainView::kMinimumSize);
    expectWhole(stage_->root(), shown.state);
  }
  ASSERT_FALSE(model->held->empty()) << "the detail's item was held";
}

TEST_F(SmallScreenTest, TheDetailsTitleBreaksBetweenItsWords) {
  chooseArea(3);
  ASSERT_TRUE(chooseStartupItem("com.freeconvert.helper"));
  auto* startup = dynamic_cast<StartupView*>(view_->body());
  ASSERT_NE(startup, nullptr);
  auto* detail = dynamic_cast<ItemDetail*>(startup->detail());
  ASSERT_NE(detail, nullptr);
  const crandle::ui::PlainText* title = nullptr;
  for (const QWidget* widget : detail->findChildren<QWidget*>()) {
    const auto* text = dynamic_cast<const crandle::ui::PlainText*>(widget);
    if (text != nullptr && text->text() == "FreeConvert Helper") title = text;
  }
  ASSERT_NE(title, nullptr);
  const QStringList lines = title->lines(title->width());
  EXPECT_TRUE(lines == QStringList({"FreeConvert Helper"}) ||
              lines == QStringList({"FreeConvert", "Helper"}))
      << lines.join(" | ").toStdString() << " at " << title->width() << " in " << detail->width()
      << " visible " << title->isVisible();
}

TEST_F(SmallScreenTest, TheFirstRunFitsTheScreenWithItsButtonsWhole) {
  const auto clock = std::make_shared<crandle::ui::ManualClock>();
  crandle::ui::PermissionMonitor access{crandle::Permission::fullDiskAccess(), [] { return false; },
                                        nullptr, clock, QStringList()};
  for (int step = 0; step <= 2; ++step) {
    FirstRunWindow window({.model = model,
                           .fullDiskAccess = &access,
                           .step = step,
                           .finish = [](bool) {},
                           .reopen = [] { return false; },
                           .clock = clock});
    window.show();
    settle();
    clock->advance(1);
    QApplication::processEvents();
    QWidget& frame = *window.glass().window();
    const std::string state = "first-run-" + std::to_string(step);
    EXPECT_EQ(frame.size(), QSize(OnboardingView::kSize.width(), kScreen.height())) << state;
    OnboardingView* view = window.view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), frame.rect()) << state << ": the content fills the window";
    ASSERT_FALSE(view->barButtons().empty());
    for (const QAbstractButton* button : view->barButtons()) {
      const QRect shown(button->mapTo(&frame, QPoint(0, 0)), button->size());
      EXPECT_TRUE(frame.rect().contains(shown)) << state << ": " << button->text().toStdString();
    }
    // The foot keeps its hairline, in the token's colour, along its top.
    const QImage image = crandle::ui::testing::render(frame);
    const QPoint rule = view->foot()->mapTo(&frame, QPoint(300, 0));
    const QColor line = crandle::ui::testing::over(
        crandle::ui::testing::colorOf(
            crandle::ui::Surface::hairline().resolve(crandle::ui::AppearanceMatch::light)),
        image.pixelColor(rule + QPoint(0, 1)));
    EXPECT_TRUE(crandle::ui::testing::pixelNear(image, rule, line, 3)) << state;
    expectWhole(frame, state);
    // What the page holds below the window's foot scrolls into view.
    QScrollBar& scroll = *view->pageScroll()->verticalScrollBar();
    scroll.setValue(scroll.maximum());
    QApplication::processEvents();
    const QWidget* page = view->page();
    const QRect pageShown(page->mapTo(view->pageScroll()->viewport(), QPoint(0, 0)), page->size());
    EXPECT_LE(pageShown.bottom(), view->pageScroll()->viewport()->height()) << state;
    if (scroll.maximum() > 0) expectWhole(frame, state + "-scrolled");
    window.leave();
  }
}

TEST_F(SmallScreenTest, SheetsOverAWindowShrunkToItsLeastKeepTheirButtonsWhole) {
  resizeWindow(MainView::kOpeningSize);
  chooseArea(3);
  // Every item of the Mac in one ask, the suspicious ones left out: the tallest sheet it has.
  TrustAsk ask{.id = base::UUID::random(), .entries = {}, .left = {}};
  for (const StartupEntry& entry : (*model->startup)->entries)
    (entry.worked.level == Level::suspicious ? ask.left : ask.entries).push_back(entry);
  model->trustAsk.set(ask);
  settle();
  TrustSheet* sheet = view_->trustSheet();
  ASSERT_NE(sheet, nullptr);
  resizeWindow(MainView::kMinimumSize);
  settle();
  EXPECT_LE(sheet->height(), stage_->root().height()) << "no taller than its window";
  EXPECT_GT(sheet->bodyScroll()->verticalScrollBar()->maximum(), 0)
      << "this ask is taller than the window, so its texts scroll";
  expectWhole(*sheet, "trust-sheet");
  model->trustAsk.set(std::nullopt);
  showWindow();  // the sheet's window gave the keys back

  resizeWindow(MainView::kOpeningSize);
  ASSERT_TRUE(chooseStartupItem("com.freeconvert.helper"));
  press(Qt::Key_Return);  // Hold
  chooseArea(5);
  ASSERT_FALSE(model->held->empty());
  model->confirmDeleteForGood(*model->held);
  settle();
  QDialog* confirm = view_->confirmation().dialog();
  ASSERT_NE(confirm, nullptr);
  resizeWindow(MainView::kMinimumSize);
  settle();
  expectWhole(*confirm, "held-confirm");
}

}  // namespace
}  // namespace tarvik::screens
