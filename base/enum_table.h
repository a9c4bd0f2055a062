#ifndef TARVIK_BASE_ENUM_TABLE_H_
#define TARVIK_BASE_ENUM_TABLE_H_

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace base {

// The one table of an enumeration whose cases have raw texts. Specialize it next to the
// enumeration, listing every case in declaration order:
//
//   template <> struct EnumTable<Fruit> {
//     static constexpr std::array entries{std::pair{Fruit::apple, std::string_view("apple")}, ...};
//   };
template <class E>
struct EnumTable;

template <class E>
concept RawTextEnum = requires {
  EnumTable<E>::entries;
};

// Every case, in declaration order.
template <RawTextEnum E>
constexpr auto allCases() {
  constexpr auto& entries = EnumTable<E>::entries;
  std::array<E, entries.size()> cases{};
  for (std::size_t i = 0; i < entries.size(); ++i) cases[i] = entries[i].first;
  return cases;
}

// The raw text of a case.
template <RawTextEnum E>
constexpr std::string_view rawText(E value) {
  for (const auto& [item, text] : EnumTable<E>::entries) {
    if (item == value) return text;
  }
  return {};
}

// The case whose raw text is exactly `text`, or nothing.
template <RawTextEnum E>
constexpr std::optional<E> caseNamed(std::string_view text) {
  for (const auto& [item, raw] : EnumTable<E>::entries) {
    if (raw == text) return item;
  }
  return std::nullopt;
}

}  // namespace base

#endif  // TARVIK_BASE_ENUM_TABLE_H_
