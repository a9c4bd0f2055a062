#ifndef TARVIK_CRANDLEUI_LOGIC_OVERFLOW_TOOL_ROW_H_
#define TARVIK_CRANDLEUI_LOGIC_OVERFLOW_TOOL_ROW_H_

// How many tools of a one-line tool row fit beside its pinned tools, worked out from the
// titles alone by estimate: a measured title plus the button's symbol, gap and padding.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace crandle::ui {

// The width of a title set in the tool buttons' font (12 px, semibold).
using TextMeasurer = std::function<double(const std::string& text)>;

struct ToolRowSpacing {
  static constexpr double height = 30;
  static constexpr double gap = 4;                    // between the row's items
  static constexpr double minSpace = 8;               // the flexible space before the pinned tools
  static constexpr double buttonExtra = 16 + 6 + 28;  // symbol, its gap, the padding
};

// ⌈measured title⌉ + 50.
double toolButtonEstimate(const std::string& title, const TextMeasurer& measure);

// The number of `tools` shown in a row `width` wide, from the leading edge: all of them when
// they fit beside the pinned tools; else as many as fit once the More button (titled
// `moreTitle`) is reserved too, which may be none. Pinned tools always count, even when they
// alone are wider than the row.
std::size_t toolFitCount(double width, const std::vector<std::string>& tools,
                         const std::vector<std::string>& pinned, const std::string& moreTitle,
                         const TextMeasurer& measure);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_OVERFLOW_TOOL_ROW_H_
