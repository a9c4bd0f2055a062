/*
 * Checks the number logic of a stepper: stepping within a range, which buttons work, how wide the
 * typed field is, what the arrow keys do and how typed text is read. The shared concern is the
 * ends of the 64-bit range, where plain addition or negation would overflow, so results saturate
 * there.
 */
#include "CrandleUI/logic/glass_stepper.h"

#include <gtest/gtest.h>

#include <limits>

namespace crandle::ui {
namespace {

constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();

TEST(GlassStepperTest, StepsAreLimitedToTheRange) {
  // The range is applied to the result, not to the start: 15 - 1 = 14 becomes 10, and -20 + 1 =
  // -19 becomes 0. The least value cannot be negated, so stepping down by it must be a true
  // subtraction: -1 - kLeast is exactly kMost.
  const struct {
    std::int64_t value, step;
    int direction;
    StepRange range;
    std::int64_t stored;
  } cases[] = {
      {9, 3, 1, {0, 10}, 10},
      {10, 3, 1, {0, 10}, 10},
      {15, 1, -1, {0, 10}, 10},
      {0, 1, -1, {0, 10}, 0},
      {-20, 1, 1, {0, 10}, 0},
      {5, 2, -1, {0, 10}, 3},
      // No step overflows: the sum saturates before the range is applied.
      {kMost - 1, 10, 1, {kLeast, kMost}, kMost},
      {kLeast + 1, 10, -1, {kLeast, kMost}, kLeast},
      {0, kMost, 1, {-5, 5}, 5},
      {-1, kLeast, -1, {kLeast, kMost}, kMost},
      {1, kLeast, 1, {kLeast, kMost}, kLeast + 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stepped(c.value, c.step, c.direction, c.range), c.stored)
        << c.value << " " << c.step << " " << c.direction;
}

TEST(GlassStepperTest, ButtonsWorkOnlyInsideTheBounds) {
  EXPECT_FALSE(canStepDown(0, {0, 10}));
  EXPECT_TRUE(canStepDown(1, {0, 10}));
  EXPECT_FALSE(canStepUp(10, {0, 10}));
  // A value above the range can still go down but not up, so the user can bring it back.
  EXPECT_FALSE(canStepUp(15, {0, 10}));
  EXPECT_TRUE(canStepDown(15, {0, 10}));
}

TEST(GlassStepperTest, TheTypedFieldIsAsWideAsTheUpperBoundWritten) {
  // Nine for each character plus 8, with at least three characters: 250 gives 3 * 9 + 8 = 35, and
  // 5 gets the same. A minus sign counts too, so -1000 has five characters and gives 53.
  EXPECT_EQ(typedFieldWidth(250), 35);
  EXPECT_EQ(typedFieldWidth(5), 35);
  EXPECT_EQ(typedFieldWidth(1000), 44);
  EXPECT_EQ(typedFieldWidth(-1000), 53);
  EXPECT_EQ(typedFieldWidth(kLeast), 9 * 20 + 8);
}

TEST(GlassStepperTest, TypedLeavesLeftAndRightToTheCaret) {
  // While typing, left and right give nullopt so that the caret can use them. Up and down step
  // either way.
  const struct {
    StepKey key;
    std::optional<int> plain, typed;
  } cases[] = {{StepKey::left, -1, std::nullopt},
               {StepKey::right, 1, std::nullopt},
               {StepKey::up, 1, 1},
               {StepKey::down, -1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(stepKeyDirection(c.key, false), c.plain);
    EXPECT_EQ(stepKeyDirection(c.key, true), c.typed);
  }
}

TEST(GlassStepperTest, TypedNumbersSaturateAndAnythingElseIsNoNumber) {
  // Spaces around the number and a leading plus are allowed. Too many digits give the nearest end
  // of the range, but the rest of the text must still be read: the last case is past the limit and
  // yet no number, because of its x.
  const struct {
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"99", 99},
      {" -42 ", -42},
      {"+7", 7},
      {"007", 7},
      {"9223372036854775807", kMost},
      {"-9223372036854775808", kLeast},
      {"9223372036854775808", kMost},
      {"123456789012345678901234567890", kMost},
      {"-123456789012345678901234567890", kLeast},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1,000", std::nullopt},
      {"1.5", std::nullopt},
      {"12a", std::nullopt},
      {"99999999999999999999x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(typedNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace crandle::ui
