// Every screen of the program on a demo Mac, read as a person reads it: the main window after
// the look, with an item's detail and the trust sheet, on the start of a scan, its rounds and
// findings, after a hold, on Access and its ask for Full Disk Access, on Held with its
// confirmation and on the Log, at the window's opening and smallest sizes; the settings
// window's tabs and the report sheet; the first run's steps; each light and dark. No text may be
// cut, but for a path cut at its start on purpose with the whole path in its tooltip; texts a
// control draws itself count too; no title may break inside a word that has room, and every
// control shows whole and apart (screen_probe.h). Each screen is kept as a PNG of the gallery of
// the program's screens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>

#include "CrandleKit/catalog/vaskel_catalog.h"
#include "CrandleUI/about_settings_tab.h"
#include "CrandleUI/counted_confirm.h"
#include "CrandleUI/diagnostics.h"
#include "CrandleUI/glass_window.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/onboarding/first_run_window.h"
#include "Tarvik/screens/scan/scan_view.h"
#include "Tarvik/screens/settings/settings_root.h"
#include "Tarvik/screens/tests/demo_mac_window.h"
#include "Tarvik/screens/tests/screen_probe.h"
#include "Tarvik/screens/trust_sheet/trust_sheet.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;
using rimvale::ItemPath;

// Reads `root` at each of `sizes` (given by `resize`) in both looks once `settle` has run,
// keeps each as the PNG "screen-<state>-<size>-<look>" and expects no cut text, no word broken
// that had room and every control whole and apart.
void readWhole(QWidget& root, const std::string& state, const std::vector<QSize>& sizes,
               const std::function<void(QSize)>& resize, const std::function<void()>& settle) {
  for (const QSize size : sizes) {
    for (const AppearanceMatch look : {AppearanceMatch::light, AppearanceMatch::dark}) {
      const std::string name = state + "-" + std::to_string(size.width()) + "x" +
                               std::to_string(size.height()) +
                               (look == AppearanceMatch::dark ? "-dark" : "-light");
      crandle::ui::UiEnv::setAppearance(&root, look);
      resize(size);
      settle();
      crandle::ui::testing::savePng(crandle::ui::testing::render(root),
                                    QString::fromStdString("screen-" + name));
      const std::vector<std::string> faults = testing::faultsOf(root);
      EXPECT_TRUE(faults.empty()) << name << ":" << testing::listed(faults);
    }
  }
  crandle::ui::UiEnv::setAppearance(&root, AppearanceMatch::light);
  resize(sizes.front());
  settle();
}

class ScreensReadWholeTest : public testing::DemoMacWindow {
 protected:
  void SetUp() override {
    DemoMacWindow::SetUp();
    // No faces in flight (no flight layer here lands them): the Held count reads as it ends.
    crandle::ui::UiEnv::setReduceMotionOverride(&stage_->root(), true);
    showWindow();
  }

  // Reads a sheet's own window at its size in both looks.
  void readSheet(QWidget& sheet, const std::string& state) {
    screens::readWhole(
        sheet, state, {sheet.size()}, [&](QSize size) { sheet.resize(size); },
        [this] { settle(); });
  }

  // Reads the main window as it stands at its opening and smallest sizes in both looks.
  void readWhole(const std::string& state) {
    screens::readWhole(
        stage_->root(), state, {MainView::kOpeningSize, MainView::kMinimumSize},
        [this](QSize size) { resizeWindow(size); }, [this] { settle(); });
  }
};

TEST_F(ScreensReadWholeTest, EveryAreaAfterALookAScanAndAHoldShowsItsTextsWhole) {
  ASSERT_TRUE(model->startup->has_value()) << "showing the window looked";
  readWhole("status");
  press(Qt::Key_3, Qt::ControlModifier);
  readWhole("startup");
  // An item with reasons in its detail, the trust sheet over it, and its hold.
  ASSERT_TRUE(chooseStartupItem("com.printershare.status"));
  ASSERT_NE(view_->holdBar(), nullptr);
  readWhole("startup-detail");
  press(Qt::Key_Return);  // Hold
  ASSERT_FALSE(model->held->empty());
  readWhole("startup-held");
  for (const StartupEntry& entry : (*model->startup)->entries) {
    if (model->trustAsk->has_value()) break;
    model->askTrust(entry);
  }
  settle();
  ASSERT_NE(view_->trustSheet(), nullptr);
  readWhole("trust-sheet");
  readSheet(*view_->trustSheet()->window(), "trust-sheet-window");
  model->trustAsk.set(std::nullopt);
  showWindow();  // the sheet's window gave the keys back
  press(Qt::Key_2, Qt::ControlModifier);
  auto* scan = dynamic_cast<ScanView*>(view_->body());
  ASSERT_NE(scan, nullptr);
  readWhole("scan-start");
  // A folder another app offers, deep enough to need lines of its own.
  model->offered.set(ItemPath(
      "/Users/fixture/Documents/Archive 2019–2024/Household/Invoices and Receipts/Scanned/Thing"));
  readWhole("scan-start-offered");
  model->offered.set(std::nullopt);
  settle();
  press(Qt::Key_Return);  // Quick Scan
  ASSERT_EQ(scan->page(), ScanPage::rounds);
  readWhole("scan-rounds");
  press(Qt::Key_Return);  // Review
  ASSERT_EQ(scan->page(), ScanPage::findings);
  readWhole("scan-findings");
  press(Qt::Key_Return);  // Hold
  ASSERT_EQ(scan->page(), ScanPage::heldDone);
  readWhole("scan-held");
  press(Qt::Key_1, Qt::ControlModifier);
  readWhole("status-scanned");
  press(Qt::Key_4, Qt::ControlModifier);
  readWhole("access");
  // The ask for Full Disk Access in the tab's place while the access is missing, its steps and
  // hints in the window's room.
  model->sources.fullDiskAccess = [] { return false; };
  model->askingFullDiskAccess.set(true);
  readWhole("access-asking");
  model->askingFullDiskAccess.set(false);
  press(Qt::Key_5, Qt::ControlModifier);
  readWhole("held");
  model->confirmDeleteForGood(*model->held);
  settle();
  readWhole("held-confirm");
  ASSERT_NE(view_->confirmation().dialog(), nullptr);
  readSheet(*view_->confirmation().dialog(), "held-confirm-sheet");
  model->confirming.set(std::nullopt);
  settle();
  press(Qt::Key_6, Qt::ControlModifier);
  readWhole("log");
}

TEST_F(ScreensReadWholeTest, TheSettingsWindowItsReportAndTheFirstRunShowTheirTextsWhole) {
  // The settings window takes its tab's height at its one width.
  crandle::ui::testing::Stage settings(QSize(static_cast<int>(SettingsRoot::kWidth), 900));
  const auto nav = std::make_shared<SettingsNav>();
  struct NoCatalog final : crandle::VaskelCatalog::Fetcher {
    std::optional<Response> get(const std::string&) const override { return std::nullopt; }
  };
  auto* root = new SettingsRoot(
      model, nav, {}, [] { return false; },
      {std::make_shared<NoCatalog>(),
       crandle::ui::ReportServices{.facts = {}, .log = nullptr, .mail = {}}},
      &settings.root());
  settings.show();
  const auto tabSize = [&](QSize) {
    const int height = root->heightForWidth(settings.root().width());
    settings.root().resize(settings.root().width(), std::max(height, root->sizeHint().height()));
    root->resize(settings.root().size());
  };
  const auto settleSettings = [&] {
    settle();
    settings.clock().advance(1);
    QApplication::processEvents();
  };
  for (const SettingsTab tab : {SettingsTab::general, SettingsTab::checks, SettingsTab::about}) {
    nav->tab.set(tab);
    settleSettings();
    screens::readWhole(settings.root(), "settings-" + settingsTabLabel(tab),
                       {settings.root().size()}, tabSize, settleSettings);
  }
  auto* about = dynamic_cast<crandle::ui::AboutSettingsTab*>(root->tab());
  ASSERT_NE(about, nullptr);
  about->sendReport();
  settleSettings();
  crandle::ui::DiagnosticsSheet* report = about->sheet();
  ASSERT_NE(report, nullptr);
  screens::readWhole(
      *report, "report-sheet", {report->size()}, [&](QSize size) { report->resize(size); },
      settleSettings);
  report->close();

  // The first run's window at each of its steps.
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
    QWidget& frame = *window.glass().window();
    screens::readWhole(
        frame, "first-run-" + std::to_string(step), {frame.size()},
        [&](QSize size) { frame.resize(size); },
        [&] {
          settle();
          clock->advance(1);
          QApplication::processEvents();
        });
    window.leave();
  }
}

}  // namespace
}  // namespace tarvik::screens
