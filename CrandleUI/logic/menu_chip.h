#ifndef TARVIK_CRANDLEUI_LOGIC_MENU_CHIP_H_
#define TARVIK_CRANDLEUI_LOGIC_MENU_CHIP_H_

// The menu chip's menu as lines, without Qt: its sections in order, a divider before every
// section but the first, a header for a titled section that has values, and one entry per
// value, checked when it equals the selection and disabled where the owner says so.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace crandle::ui {

template <typename Value>
struct MenuSection {
  std::optional<std::string> title;
  std::vector<Value> values;
};

struct MenuLine {
  enum class Kind { divider, header, entry };

  Kind kind = Kind::entry;
  std::string text;  // the header's title or the entry's label, shown as it is
  // The entry's value: the `index`th value of the `section`th section.
  std::size_t section = 0;
  std::size_t index = 0;
  bool checked = false;
  bool enabled = true;

  static MenuLine divider() { return {Kind::divider, {}}; }
  static MenuLine header(std::string title) { return {Kind::header, std::move(title)}; }
  static MenuLine entry(std::string label, std::size_t section, std::size_t index, bool checked,
                        bool enabled) {
    return {Kind::entry, std::move(label), section, index, checked, enabled};
  }

  friend bool operator==(const MenuLine&, const MenuLine&) = default;
};

// A flat list of values: one section without a title.
template <typename Value>
std::vector<MenuSection<Value>> flatMenu(std::vector<Value> values) {
  return {MenuSection<Value>{std::nullopt, std::move(values)}};
}

template <typename Value>
std::vector<MenuLine> menuLines(const std::vector<MenuSection<Value>>& sections,
                                const Value& selection,
                                const std::function<std::string(const Value&)>& label,
                                const std::function<bool(const Value&)>& disabled) {
  std::vector<MenuLine> lines;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const MenuSection<Value>& section = sections[s];
    if (s > 0) lines.push_back(MenuLine::divider());
    if (section.title && !section.values.empty()) lines.push_back(MenuLine::header(*section.title));
    for (std::size_t i = 0; i < section.values.size(); ++i) {
      const Value& value = section.values[i];
      lines.push_back(
          MenuLine::entry(label(value), s, i, value == selection, !(disabled && disabled(value))));
    }
  }
  return lines;
}

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_MENU_CHIP_H_
