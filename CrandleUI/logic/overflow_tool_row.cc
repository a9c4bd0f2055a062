/*
 * Estimates how many tools fit in a row by subtracting widths from the room left.
 */
#include "CrandleUI/logic/overflow_tool_row.h"

#include <cmath>

namespace crandle::ui {
namespace {

// Charges one gap for each title, the last one included.
double widthWithGaps(const std::vector<std::string>& titles, const TextMeasurer& measure) {
  double sum = 0;
  for (const std::string& title : titles)
    sum += toolButtonEstimate(title, measure) + ToolRowSpacing::gap;
  return sum;
}

}  // namespace

double toolButtonEstimate(const std::string& title, const TextMeasurer& measure) {
  return std::ceil(measure(title)) + ToolRowSpacing::buttonExtra;
}

std::size_t toolFitCount(double width, const std::vector<std::string>& tools,
                         const std::vector<std::string>& pinned, const std::string& moreTitle,
                         const TextMeasurer& measure) {
  double room = width - widthWithGaps(pinned, measure) - ToolRowSpacing::minSpace;
  if (widthWithGaps(tools, measure) <= room) return tools.size();
  if (tools.empty()) return 0;
  // Not all tools fit, so More takes its share first. With width 300, nothing pinned and titles
  // measuring 40, an item costs 94: four tools need 376 of 292, More leaves 198, and two fit.
  room -= toolButtonEstimate(moreTitle, measure) + ToolRowSpacing::gap;
  std::size_t taken = 0;
  for (const std::string& title : tools) {
    const double next = toolButtonEstimate(title, measure) + ToolRowSpacing::gap;
    if (next > room) break;
    room -= next;
    ++taken;
  }
  return taken;
}

}  // namespace crandle::ui
