/*
 * Recolours a menu and, through its actions, the submenus below it just before it shows.
 */
#include "CrandleUI/menu_look.h"

#include <QAction>
#include <QPalette>

#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {
namespace {

void paintWith(QMenu& menu, const QPalette& palette) {
  if (menu.palette() != palette) menu.setPalette(palette);
  for (QAction* action : menu.actions()) {
    if (QMenu* submenu = action->menu(); submenu && submenu != &menu) paintWith(*submenu, palette);
  }
}

}  // namespace

void followAppearance(QMenu* menu, const QWidget* owner) {
  // `menu` is the connection's context, so both end together; `owner` must be alive at each
  // showing.
  QObject::connect(menu, &QMenu::aboutToShow, menu,
                   [menu, owner] { paintWith(*menu, appearancePalette(owner)); });
}

}  // namespace crandle::ui
