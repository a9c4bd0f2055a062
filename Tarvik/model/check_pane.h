#ifndef TARVIK_TARVIK_MODEL_CHECK_PANE_H_
#define TARVIK_TARVIK_MODEL_CHECK_PANE_H_

#include <functional>
#include <string>
#include <string_view>

#include "TarvikCore/access/access_kind.h"
#include "TarvikCore/checks/system_check.h"

namespace tarvik {

// The settings link of the pane where a Mac check is changed:
// "x-apple.systempreferences:" and the pane of `kind`.
std::string checkPaneLink(SystemCheck::Kind kind);

// The settings link of the privacy pane of `kind`: the security pane's address and the kind's
// anchor (the privacy list itself for contacts, which has no pane of its own).
std::string privacyPaneURL(AccessKind kind);

// Hands the check's settings link to `open` (the settings router decides what opens).
void openCheckPane(SystemCheck::Kind kind, const std::function<void(std::string_view)>& open);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_CHECK_PANE_H_
