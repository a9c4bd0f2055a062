#ifndef TARVIK_TARVIK_APP_LAUNCH_REFUSAL_H_
#define TARVIK_TARVIK_APP_LAUNCH_REFUSAL_H_

// What a refused start says, in the catalog's words: why the Mac asked for cannot be used.

#include <string>
#include <string_view>

#include "platform/mac_choice.h"

namespace tarvik {

// The sentence for `refusal`, its folder, users and switch written in.
std::string refusalText(const platform::MacRefusal& refusal);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_LAUNCH_REFUSAL_H_
