#ifndef TARVIK_DEMO_DEMO_ICONS_H_
#define TARVIK_DEMO_DEMO_ICONS_H_

// Small app icons for the demo Mac's bundles, drawn in code and written as .icns files: a
// rounded square of one colour with a white ring in its middle, at 16, 32 and 128 pixels, each
// as run-length coded colour planes with an 8-bit mask.

#include <cstdint>
#include <string>

namespace tarvik::demo {

// The .icns file of the icon in `rgb` (0xRRGGBB).
std::string demoIcon(std::uint32_t rgb);

}  // namespace tarvik::demo

#endif  // TARVIK_DEMO_DEMO_ICONS_H_
