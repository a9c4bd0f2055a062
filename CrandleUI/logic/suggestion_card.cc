/*
 * Builds the spoken texts of a card from its title, size and reason, holding no state.
 */
#include "CrandleUI/logic/suggestion_card.h"

#include "CrandleKit/text/formatting.h"
#include "CrandleKit/text/kit_bundle.h"

namespace crandle::ui {

std::string suggestionLabel(const std::string& title, std::optional<std::int64_t> size,
                            const std::string& reason) {
  // The sizeless card has a format of its own, so no stray comma is left.
  if (!size) return kitText("%@. %@", "%@. %@", {title, reason});
  return kitText("%@, %@. %@", "%@, %@. %@", {title, Formatting::bytes(*size), reason});
}

std::string suggestionOpenName(const std::string& openTitle, const std::string& title) {
  return openTitle + ", " + title;
}

std::string suggestionTickName(const std::optional<std::string>& label, const std::string& title) {
  // Only an absent label falls back; an empty one is returned as it is.
  return label.value_or(title);
}

}  // namespace crandle::ui
