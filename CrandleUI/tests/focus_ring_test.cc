#include "CrandleUI/focus_ring.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <functional>
#include <string>

#include "CrandleUI/danger_button.h"
#include "CrandleUI/glass.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

struct RingedControl {
  std::string name;
  std::function<QWidget*(QWidget*)> make;
  // The ring's outer band: the middle of the capsule's top edge, 1 px in.
  std::function<QPoint(const QWidget&)> ringAt;
};

QPoint ringTopOf(const QRect& box) { return {box.center().x(), box.top() + 1}; }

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
      EXPECT_TRUE(
          testing::pixelNear(tabbed, gap, testing::colorOf(Surface::windowTop().resolve(look))));

      before->setFocus(Qt::MouseFocusReason);
      ASSERT_TRUE(testing::waitFor([&] { return before->hasFocus(); }));
      button->setFocus(Qt::MouseFocusReason);
      ASSERT_TRUE(testing::waitFor([&] { return button->hasFocus(); }));
      EXPECT_EQ(testing::render(stage.root()), unfocused);
    }
  }
}

}  // namespace
}  // namespace crandle::ui
