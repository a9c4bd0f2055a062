#ifndef CRANDLEUI_MENU_LOOK_H_
#define CRANDLEUI_MENU_LOOK_H_

#include <QMenu>
#include <QWidget>

namespace crandle::ui {

// Popup menus are plain platform widgets with the platform's palette, which stays light while
// the desktop's setting turns the window dark. Before each showing, `menu` and the submenus it
// holds then take the tokens' palette (appearancePalette) of `owner`'s appearance.
void followAppearance(QMenu* menu, const QWidget* owner);

}  // namespace crandle::ui

#endif  // CRANDLEUI_MENU_LOOK_H_
