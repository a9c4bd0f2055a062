#include "CrandleUI/logic/overflow_tool_row.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

// Ten pixels a character, so the numbers do not depend on the machine's fonts.
double tenPerCharacter(const std::string& text) { return 10.0 * static_cast<double>(text.size()); }

std::size_t fit(double width, const std::vector<std::string>& tools,
                const std::vector<std::string>& pinned) {
  return toolFitCount(width, tools, pinned, "More", tenPerCharacter);
}

TEST(OverflowToolRowTest, EstimateRoundsTheTitleUpAndAddsTheButton) {
  EXPECT_EQ(toolButtonEstimate("Alpha", tenPerCharacter), 100);
  EXPECT_EQ(toolButtonEstimate("x", [](const std::string&) { return 10.2; }), 61);
}

TEST(OverflowToolRowTest, FitCounts) {
  const std::vector<std::string> tools = {"Alpha", "Beta", "Gamma"};
  struct Case {
    double width;
    std::vector<std::string> tools;
    std::vector<std::string> pinned;
    std::size_t shown;
  };
  const Case cases[] = {
      {404, tools, {"Help"}, 3},         // 302 of tools in 404 − 94 − 8
      {403, tools, {"Help"}, 2},         // one short: More (94) is reserved, Gamma goes
      {200, tools, {"Help"}, 0},         // room 98 − 94 leaves nothing for Alpha
      {80, tools, {"Help", "Info"}, 0},  // the pinned tools alone are wider than the row
      {10, {}, {"Help"}, 0},
      {1000, {}, {}, 0},
      {306, {"Same", "Same"}, {}, 2},  // equal titles count as two tools
  };
  for (const Case& c : cases) EXPECT_EQ(fit(c.width, c.tools, c.pinned), c.shown) << c.width;
}

}  // namespace
}  // namespace crandle::ui
