#include "CrandleUI/focus_ring.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <functional>
#include <string>

#include "CrandleUI/about_settings_tab.h"
#include "CrandleUI/chip_picker.h"
#include "CrandleUI/danger_button.h"
#include "CrandleUI/glow_switch.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/row_icon_button.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

struct RingedControl {
  std::string name;
  std::function<QWidget*(QWidget*)> make;
  // The ring's outer band: the middle of the capsule's top edge, 1 px in; for a link, the
  // middle of its underline.
  std::function<QPoint(const QWidget&)> ringAt;
  // Where the band of the window's colour inside the ring is checked; an underline has none.
  bool banded = true;
};

QPoint ringTopOf(const QRect& box) { return {box.center().x(), box.top() + 1}; }
QPoint underlineOf(const QRect& box) { return {box.center().x(), box.bottom()}; }

const RingedControl kRingedControls[] = {
    {"pill", [](QWidget* in) { return new PillButton("Scan Again", false, false, in); },
     [](const QWidget& b) { return ringTopOf(b.geometry()); }},
    {"prominent-pill", [](QWidget* in) { return new PillButton("Review 3", true, false, in); },
     [](const QWidget& b) { return ringTopOf(b.geometry()); }},
    {"switch",
     [](QWidget* in) {
       auto* control = new GlowSwitch("Check new files", in);
       control->setLabelHidden(true);
       return control;
     },
     [](const QWidget& b) {
       const QRectF track = static_cast<const GlowSwitch&>(b).switchRect();
       return ringTopOf(track.translated(b.pos()).toRect());
     }},
    {"danger", [](QWidget* in) { return new DangerButton("Delete Now", in); },
     [](const QWidget& b) { return ringTopOf(b.geometry()); }},
    {"chips",
     [](QWidget* in) {
       return new ChipPicker("Scan on a schedule", {{"off", "Off"}, {"daily", "Daily"}}, "off", in);
     },
     [](const QWidget& b) { return ringTopOf(b.geometry()); }},
    {"row-icon", [](QWidget* in) { return new RowIconButton("xmark", "Remove", true, {}, in); },
     [](const QWidget& b) { return ringTopOf(b.geometry()); },
     false},  // on a 24 px disc the thin inner band is antialiased through
    {"link",
     [](QWidget* in) {
       return new LinkButton("Privacy", "https://example.com", Fonts::body13, in);
     },
     [](const QWidget& b) { return underlineOf(b.geometry()); }, false},
};

// Each of the kit's own-painted controls shows where the keyboard focus is, in both looks,
// and a click that focuses it leaves no ring.
TEST(FocusRingTest, KeyboardFocusRingsEachControlAndAClickDoesNot) {
  for (const AppearanceMatch look : {AppearanceMatch::light, AppearanceMatch::dark}) {
    for (const RingedControl& control : kRingedControls) {
      SCOPED_TRACE(control.name + (look == AppearanceMatch::dark ? " dark" : " light"));
      testing::Stage stage(QSize(220, 70), look);
      auto* before = new PillButton("Before", false, false, &stage.root());
      before->move(10, 20);
      before->resize(before->sizeHint());
      QWidget* button = control.make(&stage.root());
      button->move(100, 20);
      button->resize(button->sizeHint());
      stage.show();
      stage.root().activateWindow();
      const QImage unfocused = testing::render(stage.root());
      const QPoint probe = control.ringAt(*button);
      const QColor ring =
          testing::over(faded(qColor(UiEnv::accent(button).top.resolve(look)), FocusRing::kOpacity),
                        unfocused.pixelColor(probe));

      before->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(testing::waitFor([&] { return before->hasFocus(); }));
      QTest::keyClick(before, Qt::Key_Tab);
      ASSERT_TRUE(testing::waitFor([&] { return button->hasFocus(); }));
      const QImage tabbed = testing::render(stage.root());
      testing::savePng(tabbed, QString::fromStdString("focus-ring-" + control.name));
      EXPECT_NE(tabbed, unfocused);
      EXPECT_TRUE(testing::pixelNear(tabbed, probe, ring));
      const QPoint gap = probe + QPoint(0, 1);  // inside the ring, where it meets an accent fill
      if (control.banded) {
        EXPECT_TRUE(
            testing::pixelNear(tabbed, gap, testing::colorOf(Surface::windowTop().resolve(look))));
      }

      before->setFocus(Qt::MouseFocusReason);
      ASSERT_TRUE(testing::waitFor([&] { return before->hasFocus(); }));
      button->setFocus(Qt::MouseFocusReason);
      ASSERT_TRUE(testing::waitFor([&] { return button->hasFocus(); }));
      EXPECT_EQ(testing::render(stage.root()), unfocused);
    }
  }
}

// The window's only stop gets its focus when the window opens, not from the keyboard; a Tab
// that finds no other stop leaves the focus where it is, and the ring shows from then on.
TEST(FocusRingTest, ATabOnTheOnlyStopShowsItsRing) {
  testing::Stage stage(QSize(160, 70), AppearanceMatch::light);
  auto* button = new PillButton("Next", false, false, &stage.root());
  button->move(20, 20);
  button->resize(button->sizeHint());
  stage.show();
  stage.root().activateWindow();
  button->setFocus(Qt::ActiveWindowFocusReason);
  ASSERT_TRUE(testing::waitFor([&] { return button->hasFocus(); }));
  const QImage opened = testing::render(stage.root());
  const QPoint probe = ringTopOf(button->geometry());
  const QColor ring = testing::over(
      faded(qColor(UiEnv::accent(button).top.resolve(AppearanceMatch::light)), FocusRing::kOpacity),
      opened.pixelColor(probe));
  EXPECT_FALSE(testing::pixelNear(opened, probe, ring));
  QTest::keyClick(button, Qt::Key_Tab);
  EXPECT_TRUE(button->hasFocus());
  EXPECT_TRUE(testing::pixelNear(testing::render(stage.root()), probe, ring));
}

}  // namespace
}  // namespace crandle::ui
