#include "CrandleUI/menu_look.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// A menu opened from a window in either look, with a submenu, is drawn in that look's window
// colour and inks, whatever the platform's palette is; a later change of look is followed at
// the next showing.
TEST(MenuLookTest, MenusAndTheirSubmenusTakeTheLookOfTheirOwner) {
  testing::Stage stage(QSize(200, 80), AppearanceMatch::dark);
  stage.show();
  QMenu menu(&stage.root());
  menu.addAction("Check Again");
  QMenu* window = menu.addMenu("Window");
  window->addAction("Minimize");
  followAppearance(&menu, &stage.root());
  for (const AppearanceMatch look : {AppearanceMatch::dark, AppearanceMatch::light}) {
    SCOPED_TRACE(look == AppearanceMatch::dark ? "dark" : "light");
    UiEnv::setAppearance(&stage.root(), look);
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(testing::waitFor([&] { return menu.isVisible(); }));
    const QColor ground = testing::colorOf(Surface::windowTop().resolve(look));
    const QColor ink = testing::colorOf(Ink::primary().resolve(look));
    for (const QMenu* each :
         {static_cast<const QMenu*>(&menu), static_cast<const QMenu*>(window)}) {
      EXPECT_EQ(each->palette().color(QPalette::Window), ground);
      EXPECT_EQ(each->palette().color(QPalette::WindowText), ink);
    }
    const QImage drawn = menu.grab().toImage();
    testing::savePng(drawn, look == AppearanceMatch::dark ? "menu-dark" : "menu-light");
    // The menu's ground, right of the first item's text, is as dark or light as the look.
    const int lightness = drawn.pixelColor(drawn.width() - 4, drawn.height() / 2).lightness();
    if (look == AppearanceMatch::dark)
      EXPECT_LT(lightness, 80);
    else
      EXPECT_GT(lightness, 200);
    menu.hide();
  }
}

}  // namespace
}  // namespace crandle::ui
