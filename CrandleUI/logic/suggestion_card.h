#ifndef TARVIK_CRANDLEUI_LOGIC_SUGGESTION_CARD_H_
#define TARVIK_CRANDLEUI_LOGIC_SUGGESTION_CARD_H_

// What a suggestion card says to assistive technologies, without Qt.

#include <cstdint>
#include <optional>
#include <string>

namespace crandle::ui {

// The card's label: "<title>. <reason>", or "<title>, <size>. <reason>" with the size in
// Formatting::bytes. Looked up in the kit's texts as a format with these values as arguments.
std::string suggestionLabel(const std::string& title, std::optional<std::int64_t> size,
                            const std::string& reason);

// The open button's name: "<open title>, <title>".
std::string suggestionOpenName(const std::string& openTitle, const std::string& title);

// What the tick box is called: its own label, else the card's title.
std::string suggestionTickName(const std::optional<std::string>& label, const std::string& title);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_SUGGESTION_CARD_H_
