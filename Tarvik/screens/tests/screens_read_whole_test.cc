// Every screen of the program on a demo Mac, read as a person reads it: the main window after
// the look, with an item's detail and the trust sheet, on the start of a scan, its rounds and
// findings, after a hold, on Access and its ask for Full Disk Access, on Held with its
// confirmation and on the Log, at the window's opening and smallest sizes; the settings
// window's tabs and the report sheet; the first run's steps; each light and dark. No text may be
// cut, but for a path cut at its start on purpose with the whole path in its tooltip; texts a
// control draws itself count too. Each screen is kept as a PNG of the gallery of the program's
// screens.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <functional>

#include "CrandleKit/catalog/vaskel_catalog.h"
#include "CrandleUI/about_settings_tab.h"
#include "CrandleUI/chip_picker.h"
#include "CrandleUI/clipped_text.h"
#include "CrandleUI/counted_confirm.h"
#include "CrandleUI/diagnostics.h"
#include "CrandleUI/glass_window.h"
#include "CrandleUI/menu_chip.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/screens/items/cut_line.h"
#include "Tarvik/screens/items/mono_text.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/onboarding/first_run_window.h"
#include "Tarvik/screens/scan/scan_view.h"
#include "Tarvik/screens/settings/settings_root.h"
#include "Tarvik/screens/tests/demo_mac_window.h"
#include "Tarvik/screens/trust_sheet/trust_sheet.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;
using rimvale::ItemPath;

constexpr QChar kEllipsis(0x2026);

// Whether the last drawn line ends in an ellipsis the text itself does not have there.
bool endsCut(const QStringList& drawn, const QString& text) {
  return !drawn.isEmpty() && drawn.back().contains(kEllipsis) &&
         drawn.join(' ').count(kEllipsis) > text.count(kEllipsis);
}

// A path cut at its start on purpose: its tooltip is the whole text.
bool cutAtStartWithTooltip(Qt::TextElideMode cut, const QWidget& widget, const QString& text) {
  return cut == Qt::ElideLeft && widget.toolTip() == text;
}

// The labels of a row of chips, as one text.
QString labelsOf(const crandle::ui::ChipPicker& picker) {
  QStringList labels;
  for (const auto& option : picker.options()) labels << option.label;
  return labels.join(" | ");
}

// What is cut of `widget`'s text, or nothing when it shows whole (or shows no text at all).
std::optional<QString> cutText(const QWidget& widget) {
  if (const auto* plain = dynamic_cast<const crandle::ui::PlainText*>(&widget)) {
    if (plain->text().isEmpty()) return std::nullopt;
    const bool cut = endsCut(plain->lines(plain->width()), plain->text()) ||
                     plain->height() < plain->heightForWidth(plain->width());
    if (cut && !cutAtStartWithTooltip(plain->cut(), *plain, plain->text())) return plain->text();
    return std::nullopt;
  }
  if (const auto* mono = dynamic_cast<const MonoText*>(&widget)) {
    if (endsCut(mono->lines(mono->width()), mono->text()) &&
        !cutAtStartWithTooltip(mono->cut(), *mono, mono->text()))
      return mono->text();
    return std::nullopt;
  }
  if (const auto* line = dynamic_cast<const CutLine*>(&widget)) {
    if (endsCut(line->lines(line->width()), line->text()) &&
        !cutAtStartWithTooltip(line->cut(), *line, line->text()))
      return line->text();
    return std::nullopt;
  }
  // A control draws its own title on one line, cut when it is narrower than it asks.
  if (const auto* picker = dynamic_cast<const crandle::ui::ChipPicker*>(&widget)) {
    if (picker->width() < picker->minimumSizeHint().width()) return labelsOf(*picker);
    return std::nullopt;
  }
  if (const auto* chip = dynamic_cast<const crandle::ui::MenuChipButton*>(&widget)) {
    if (chip->width() < chip->sizeHint().width()) return chip->faceText();
    return std::nullopt;
  }
  if (const auto* button = dynamic_cast<const QAbstractButton*>(&widget)) {
    if (!button->text().isEmpty() && button->width() < button->sizeHint().width())
      return button->text();
    return std::nullopt;
  }
  if (const auto* clipped = dynamic_cast<const crandle::ui::ClippedText*>(&widget)) {
    if (endsCut(clipped->lines(clipped->width()), clipped->text())) return clipped->text();
    return std::nullopt;
  }
  if (const auto* label = dynamic_cast<const QLabel*>(&widget)) {
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText) return std::nullopt;
    const int room = label->contentsRect().width();
    const bool cut = label->wordWrap()
                         ? label->height() < label->heightForWidth(label->width())
                         : label->fontMetrics().horizontalAdvance(label->text()) > room;
    if (cut) return label->text();
  }
  return std::nullopt;
}

// The text `widget` shows, when it is a text or a control with a title.
std::optional<QString> textOf(const QWidget& widget) {
  QString text;
  if (const auto* plain = dynamic_cast<const crandle::ui::PlainText*>(&widget))
    text = plain->text();
  if (const auto* mono = dynamic_cast<const MonoText*>(&widget)) text = mono->text();
  if (const auto* line = dynamic_cast<const CutLine*>(&widget)) text = line->text();
  if (const auto* clipped = dynamic_cast<const crandle::ui::ClippedText*>(&widget))
    text = clipped->text();
  if (const auto* label = dynamic_cast<const QLabel*>(&widget)) text = label->text();
  if (const auto* button = dynamic_cast<const QAbstractButton*>(&widget)) text = button->text();
  if (const auto* picker = dynamic_cast<const crandle::ui::ChipPicker*>(&widget))
    text = labelsOf(*picker);
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// The ancestor below `root` that clips `widget`, if any: a text scrolled partly out of a
// scroll area's view is not cut, one that sticks out of its card or row is.
const QWidget* clipper(const QWidget& widget, const QWidget& root) {
  for (const QWidget* up = widget.parentWidget(); up != nullptr && up != &root;
       up = up->parentWidget()) {
    if (dynamic_cast<const QAbstractScrollArea*>(up->parentWidget()) != nullptr) return nullptr;
    const QRect frame(widget.mapTo(up, QPoint(0, 0)), widget.size());
    if (!up->rect().contains(frame)) return up;
  }
  return nullptr;
}

// Every cut text shown in `root`, with its widget's width.
std::vector<std::string> cutTexts(const QWidget& root) {
  std::vector<std::string> cut;
  for (const QWidget* widget : root.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&root) || widget->width() <= 0) continue;
    // Only what lies within the window can be read.
    const QRect frame(widget->mapTo(&root, QPoint(0, 0)), widget->size());
    if (!root.rect().intersects(frame)) continue;
    if (const auto text = cutText(*widget))
      cut.push_back(text->toStdString() + " (" + std::to_string(widget->width()) + " wide)");
    else if (const auto shown = textOf(*widget); shown && clipper(*widget, root))
      cut.push_back(shown->toStdString() + " (clipped by " +
                    clipper(*widget, root)->metaObject()->className() + ")");
  }
  return cut;
}

// Reads `root` at each of `sizes` (given by `resize`) in both looks once `settle` has run,
// keeps each as the PNG "screen-<state>-<size>-<look>" and expects no cut text.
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
      const std::vector<std::string> cut = cutTexts(root);
      EXPECT_TRUE(cut.empty()) << name << " cuts:\n  " << [&] {
        std::string all;
        for (const std::string& each : cut) all += each + "\n  ";
        return all;
      }();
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
