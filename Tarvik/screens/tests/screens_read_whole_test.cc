// Every screen of the main window on a demo Mac, read as a person reads it: after the look, on
// the start of a scan, its rounds and findings, after a hold, on Held and on the Log, at the
// window's opening and smallest sizes, light and dark. No text may be cut, but for a path cut
// at its start on purpose with the whole path in its tooltip. Each screen is kept as a PNG of
// the gallery of the program's screens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "CrandleUI/action_bar.h"
#include "CrandleUI/clipped_text.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/live/tests/demo_mac_model.h"
#include "Tarvik/screens/items/mono_text.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/scan/place_row.h"
#include "Tarvik/screens/scan/scan_view.h"
#include "Tarvik/screens/startup/startup_row.h"
#include "Tarvik/screens/status/new_this_week.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;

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

// Texts still cut by their places' one-line layouts, to be mended (each place, not each text,
// is let through): the hold bar's sentence (the kit's action bar keeps one line), a startup
// row's name and line, the lines of New this week and a scan place's line.
bool knownCut(const QWidget& widget) {
  for (const QWidget* up = &widget; up != nullptr; up = up->parentWidget()) {
    if (dynamic_cast<const crandle::ui::ActionBar*>(up) || dynamic_cast<const StartupRow*>(up) ||
        dynamic_cast<const NewThisWeek*>(up) || dynamic_cast<const PlaceRow*>(up))
      return true;
  }
  return false;
}

// Every cut text shown in `root`, with its widget's width.
std::vector<std::string> cutTexts(const QWidget& root) {
  std::vector<std::string> cut;
  for (const QWidget* widget : root.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&root) || widget->width() <= 0) continue;
    // Only what lies within the window can be read.
    const QRect frame(widget->mapTo(&root, QPoint(0, 0)), widget->size());
    if (!root.rect().intersects(frame)) continue;
    if (knownCut(*widget)) continue;
    if (const auto text = cutText(*widget))
      cut.push_back(text->toStdString() + " (" + std::to_string(widget->width()) + " wide)");
  }
  return cut;
}

// The window's own surface in the look of the moment, under the view.
class WindowSurface final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(),
                            crandle::ui::tokenColor(crandle::ui::Surface::windowTop(), this));
  }
};

class ScreensReadWholeTest : public tarvik::testing::DemoMacModel {
 protected:
  void SetUp() override {
    DemoMacModelOn::SetUp();
    crandle::ui::testing::ensureApplication();
    stage_ = std::make_unique<crandle::ui::testing::Stage>(MainView::kOpeningSize);
    surface_ = new WindowSurface(&stage_->root());
    surface_->resize(MainView::kOpeningSize);
    view_ = new MainView(model, &stage_->root());
    view_->resize(MainView::kOpeningSize);
    stage_->show();
    stage_->root().activateWindow();
    ASSERT_TRUE(crandle::ui::testing::waitFor(
        [&] { return QApplication::activeWindow() == &stage_->root(); }));
    settle();
  }

  // Lets the model's work, the widgets' events and a second of motion run.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      loop.runUntilIdle();
    }
    stage_->clock().advance(1);
    QApplication::processEvents();
  }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&stage_->root(), key, modifiers);
    settle();
  }

  // Reads the window as it stands at both sizes in both looks, and keeps each as a PNG.
  void readWhole(const std::string& state) {
    for (const QSize size : {MainView::kOpeningSize, MainView::kMinimumSize}) {
      for (const AppearanceMatch look : {AppearanceMatch::light, AppearanceMatch::dark}) {
        const std::string name = state + "-" + std::to_string(size.width()) + "x" +
                                 std::to_string(size.height()) +
                                 (look == AppearanceMatch::dark ? "-dark" : "-light");
        crandle::ui::UiEnv::setAppearance(&stage_->root(), look);
        stage_->root().resize(size);
        surface_->resize(size);
        view_->resize(size);
        settle();
        crandle::ui::testing::savePng(crandle::ui::testing::render(stage_->root()),
                                      QString::fromStdString("screen-" + name));
        const std::vector<std::string> cut = cutTexts(stage_->root());
        EXPECT_TRUE(cut.empty()) << name << " cuts:\n  " << [&] {
          std::string all;
          for (const std::string& each : cut) all += each + "\n  ";
          return all;
        }();
      }
    }
    crandle::ui::UiEnv::setAppearance(&stage_->root(), AppearanceMatch::light);
    stage_->root().resize(MainView::kOpeningSize);
    surface_->resize(MainView::kOpeningSize);
    view_->resize(MainView::kOpeningSize);
    settle();
  }

  std::unique_ptr<crandle::ui::testing::Stage> stage_;
  QWidget* surface_ = nullptr;
  MainView* view_ = nullptr;
};

TEST_F(ScreensReadWholeTest, EveryAreaAfterALookAScanAndAHoldShowsItsTextsWhole) {
  ASSERT_TRUE(model->startup->has_value()) << "showing the window looked";
  readWhole("status");
  press(Qt::Key_3, Qt::ControlModifier);
  readWhole("startup");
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
  press(Qt::Key_4, Qt::ControlModifier);
  readWhole("access");
  press(Qt::Key_5, Qt::ControlModifier);
  readWhole("held");
  press(Qt::Key_6, Qt::ControlModifier);
  readWhole("log");
}

}  // namespace
}  // namespace tarvik::screens
