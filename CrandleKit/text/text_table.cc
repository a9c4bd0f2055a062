/*
 * Reads and fills text formats in one pass from left to right. `placeholderAt` recognises a single
 * placeholder, and `fill` builds on it in a strict and a lenient mode. `localizedText` uses the
 * strict mode for a translation and the lenient one for the English default, so a translation that
 * does not match its arguments is dropped as a whole. `samePlaceholders` compares two formats
 * without any arguments.
 */
#include "CrandleKit/text/text_table.h"

#include <charconv>

namespace crandle {
namespace {

// One placeholder at the start of a text: its length, the argument it names (from 0, or
// nothing for the next one in order) and whether it takes a text.
struct Placeholder {
  std::size_t length = 0;
  std::optional<std::size_t> position;
  bool text = false;
};

// For "%2$lld" the position is 1 and the length 6. Digits without a "$" leave `at` behind the "%",
// so "%5d" is no placeholder.
std::optional<Placeholder> placeholderAt(std::string_view rest) {
  if (!rest.starts_with('%')) return std::nullopt;
  std::size_t at = 1;
  Placeholder found;
  std::size_t digits = 0;
  while (at + digits < rest.size() && rest[at + digits] >= '0' && rest[at + digits] <= '9') {
    ++digits;
  }
  if (digits > 0 && at + digits < rest.size() && rest[at + digits] == '$') {
    std::size_t number = 0;
    const auto parsed = std::from_chars(rest.data() + at, rest.data() + at + digits, number);
    // A number too large for size_t fails to parse; 0 is refused because `number - 1` would wrap
    // round.
    if (parsed.ec != std::errc() || number == 0) return std::nullopt;
    found.position = number - 1;
    at += digits + 1;
  }
  const std::string_view kind = rest.substr(at);
  if (kind.starts_with('@')) {
    found.text = true;
    found.length = at + 1;
  } else if (kind.starts_with("lld")) {
    found.length = at + 3;
  } else {
    return std::nullopt;
  }
  return found;
}

// The format with its arguments put in; with `strict`, nothing when anything does not fit.
std::optional<std::string> fill(std::string_view format, const std::vector<TextArgument>& arguments,
                                bool strict) {
  std::string text;
  std::vector<bool> used(arguments.size(), false);
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size();) {
    const std::string_view rest = format.substr(i);
    // Tested first, because `placeholderAt` does not accept "%%" and the strict mode would then
    // give up.
    if (rest.starts_with("%%")) {
      text += '%';
      i += 2;
      continue;
    }
    const auto placeholder = placeholderAt(rest);
    if (!placeholder) {
      if (strict && rest.starts_with('%')) return std::nullopt;
      text += format[i++];
      continue;
    }
    // A numbered placeholder leaves `next` alone: "%2$@ %@" takes the second argument, then the
    // first.
    const std::size_t index = placeholder->position.value_or(next);
    const bool fits = index < arguments.size() &&
                      std::holds_alternative<std::string>(arguments[index]) == placeholder->text;
    if (!fits) {
      if (strict) return std::nullopt;
      // `next` stays put here, so "%@ %lld" with the one argument 5 gives "%@ 5".
      text += rest.substr(0, placeholder->length);
    } else {
      if (placeholder->text) {
        text += std::get<std::string>(arguments[index]);
      } else {
        text += std::to_string(std::get<std::int64_t>(arguments[index]));
      }
      used[index] = true;
      if (!placeholder->position) next = index + 1;
    }
    i += placeholder->length;
  }
  if (strict) {
    // Refuses a translation that leaves out a value, such as one without the count.
    for (const bool argumentUsed : used) {
      if (!argumentUsed) return std::nullopt;
    }
  }
  return text;
}

// The kinds of the placeholders of `format` in order (true for a text); nothing when a "%"
// starts no placeholder, is "%%", or names an argument out of order.
std::optional<std::vector<bool>> placeholderKinds(std::string_view format) {
  std::vector<bool> kinds;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      ++i;
      continue;
    }
    const auto placeholder = placeholderAt(format.substr(i));
    // `kinds.size()` is the index due now: "%@ %2$lld" passes, while "%2$@ %1$@" stops at its
    // first placeholder.
    if (!placeholder || placeholder->position.value_or(kinds.size()) != kinds.size()) {
      return std::nullopt;
    }
    kinds.push_back(placeholder->text);
    i += placeholder->length;
  }
  return kinds;
}

}  // namespace

bool samePlaceholders(std::string_view format, std::string_view model) {
  const auto kinds = placeholderKinds(format);
  // `kinds` is tested first, since two formats without a reading would otherwise compare equal.
  return kinds && kinds == placeholderKinds(model);
}

std::optional<std::string> fitFormat(std::string_view format,
                                     const std::vector<TextArgument>& arguments) {
  return fill(format, arguments, true);
}

std::string formatText(std::string_view format, const std::vector<TextArgument>& arguments) {
  // The lenient mode has no path that returns nothing, so there is a value to take.
  return *fill(format, arguments, false);
}

std::string localizedText(const TextTable* table, std::string_view key, std::string_view english,
                          const std::vector<TextArgument>& arguments) {
  if (table != nullptr) {
    if (const auto translation = table->entry(key)) {
      if (auto text = fitFormat(*translation, arguments)) return *std::move(text);
    }
  }
  return formatText(english, arguments);
}

}  // namespace crandle
