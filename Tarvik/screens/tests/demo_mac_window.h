#ifndef TARVIK_TARVIK_SCREENS_TESTS_DEMO_MAC_WINDOW_H_
#define TARVIK_TARVIK_SCREENS_TESTS_DEMO_MAC_WINDOW_H_

// The main window over the live model of a fresh demo Mac, on a stage at the window's opening
// size over the window's own surface, for tests that drive it with keys and clicks as a user
// would. The window is made in SetUp and shown (which looks) by `showWindow`; a startup item is
// chosen by its label.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/live/tests/demo_mac_model.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/startup/startup_column.h"
#include "Tarvik/screens/startup/startup_row.h"
#include "Tarvik/screens/startup/startup_view.h"

namespace tarvik::screens::testing {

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

class DemoMacWindow : public tarvik::testing::DemoMacModel {
 protected:
  void SetUp() override {
    DemoMacModelOn::SetUp();
    crandle::ui::testing::ensureApplication();
    stage_ = std::make_unique<crandle::ui::testing::Stage>(MainView::kOpeningSize);
    surface_ = new WindowSurface(&stage_->root());
    view_ = new MainView(model, &stage_->root());
    resizeWindow(MainView::kOpeningSize);
  }

  void showWindow() {
    stage_->show();
    stage_->root().activateWindow();
    ASSERT_TRUE(crandle::ui::testing::waitFor(
        [&] { return QApplication::activeWindow() == &stage_->root(); }));
    settle();
  }
  void resizeWindow(QSize size) {
    stage_->root().resize(size);
    surface_->resize(size);
    view_->resize(size);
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
  // Chooses the startup item of the launchd label `label` with a click on its row in the
  // Startup area, which shows; the entry, or nothing (with a failure) when it is not listed.
  std::optional<StartupEntry> chooseStartupItem(std::string_view label) {
    auto* startup = dynamic_cast<StartupView*>(view_->body());
    if (startup == nullptr || !model->startup->has_value()) {
      ADD_FAILURE() << "the Startup area shows no list";
      return std::nullopt;
    }
    const std::vector<StartupEntry>& entries = (*model->startup)->entries;
    const auto found = std::ranges::find_if(
        entries, [&](const StartupEntry& entry) { return entry.item.label == label; });
    StartupRow* row = found == entries.end() ? nullptr : startup->column()->row(found->id());
    if (row == nullptr) {
      ADD_FAILURE() << label << " has no row";
      return std::nullopt;
    }
    const StartupEntry chosen = *found;
    startup->column()->scroll().ensureWidgetVisible(row);
    QTest::mouseClick(row, Qt::LeftButton);
    settle();
    return chosen;
  }

  std::unique_ptr<crandle::ui::testing::Stage> stage_;
  QWidget* surface_ = nullptr;
  MainView* view_ = nullptr;
};

}  // namespace tarvik::screens::testing

#endif  // TARVIK_TARVIK_SCREENS_TESTS_DEMO_MAC_WINDOW_H_
