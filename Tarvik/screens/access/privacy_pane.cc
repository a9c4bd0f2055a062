/*
 * Turns a kind into its pane's URL and asks the settings router for a target.
 */
#include "Tarvik/screens/access/privacy_pane.h"

#include "CrandleUI/settings_router.h"
#include "Tarvik/model/check_pane.h"

namespace tarvik::screens {

bool privacyPaneOpens(AccessKind kind) {
  return crandle::ui::SettingsRouter::hasTarget(privacyPaneURL(kind));
}

}  // namespace tarvik::screens
