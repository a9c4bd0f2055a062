#ifndef TARVIK_TARVIK_SCREENS_SCAN_SCAN_FONTS_H_
#define TARVIK_TARVIK_SCREENS_SCAN_SCAN_FONTS_H_

// The rounded 13 px text of the scan area's counts, beside the kit's type scale.

#include "CrandleUI/logic/tokens.h"

namespace tarvik::screens {

inline constexpr crandle::ui::FontSpec kRounded13{13, crandle::ui::FontSpec::Weight::regular, true};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SCAN_SCAN_FONTS_H_
