#ifndef TARVIK_TARVIK_SCREENS_LOGIC_SHOWN_TEXT_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_SHOWN_TEXT_H_

// Outside text (names, paths, script lines read from the Mac) as the screens show it: control
// characters and the characters that change the direction of text become visible escapes
// ("\n", "\t", "\r", else "\u" and four upper-case hex digits, such as "\u202E"), so a name
// cannot fake a line of its own or disguise itself by reordering what follows.

#include <string>
#include <string_view>

namespace tarvik::screens {

// `text` (UTF-8) with every C0 and C1 control character, U+061C, U+200E, U+200F, U+202A to
// U+202E and U+2066 to U+2069 escaped; everything else unchanged.
std::string shownText(std::string_view text);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_SHOWN_TEXT_H_
