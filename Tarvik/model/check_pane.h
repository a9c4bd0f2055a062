#ifndef TARVIK_TARVIK_MODEL_CHECK_PANE_H_
#define TARVIK_TARVIK_MODEL_CHECK_PANE_H_

#include <functional>
#include <string>
#include <string_view>

#include "TarvikCore/checks/system_check.h"

namespace tarvik {

// The settings link of the pane where a Mac check is changed:
// "x-apple.systempreferences:" and the pane of `kind`.
std::string checkPaneLink(SystemCheck::Kind kind);

// Hands the check's settings link to `open` (the settings router decides what opens).
void openCheckPane(SystemCheck::Kind kind, const std::function<void(std::string_view)>& open);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_CHECK_PANE_H_
