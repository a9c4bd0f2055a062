#ifndef TARVIK_TARVIK_APP_LAUNCH_REFUSAL_H_
#define TARVIK_TARVIK_APP_LAUNCH_REFUSAL_H_

// What a refused start says, in the catalog's words: why the Mac asked for cannot be used,
// and how a path is written in it.

#include <string>
#include <string_view>

#include "platform/mac_choice.h"

namespace tarvik {

// A path as a refusal writes it: invalid UTF-8 repaired, and each control character (a
// newline in a folder's name) written as an escape ("\n", "\t", "\x1b"), so the refusal stays
// one line that says exactly which folder.
std::string shownPath(std::string_view path);

// The sentence for `refusal`, its folder, users and switch written in.
std::string refusalText(const platform::MacRefusal& refusal);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_LAUNCH_REFUSAL_H_
