#ifndef TARVIK_TARVIK_SCREENS_ONBOARDING_HEADING_TEXT_H_
#define TARVIK_TARVIK_SCREENS_ONBOARDING_HEADING_TEXT_H_

// A page title: a wrapping plain text of the type scale that assistive technologies read as a
// heading (QAccessible::Heading), named by its text. Main thread only.

#include <string>

#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/plain_text.h"

namespace tarvik::screens {

crandle::ui::PlainText* headingText(const std::string& words, const crandle::ui::FontSpec& font,
                                    const crandle::ui::TwoTone& ink);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ONBOARDING_HEADING_TEXT_H_
