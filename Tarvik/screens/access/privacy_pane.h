#ifndef TARVIK_TARVIK_SCREENS_ACCESS_PRIVACY_PANE_H_
#define TARVIK_TARVIK_SCREENS_ACCESS_PRIVACY_PANE_H_

// Whether the buttons that lead into the Mac's privacy settings can lead anywhere here.

#include "TarvikCore/access/access_kind.h"

namespace tarvik::screens {

// This desktop has something to open for the privacy pane of `kind` (read on each call); where
// it has nothing, the Access area shows no button that leads there.
bool privacyPaneOpens(AccessKind kind);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ACCESS_PRIVACY_PANE_H_
