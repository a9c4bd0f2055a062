/*
 * Checks the arithmetic behind backdrops, sliders and window frames. All of it is plain numbers in
 * and out: a slider track turns values into knob positions and pointer positions back into values,
 * and the window functions fit a wanted size to a screen. Input that gives no usable answer comes
 * back as nullopt or as the start position, so callers must handle both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CrandleUI/logic/backdrop_layers.h"
#include "CrandleUI/logic/slider_track.h"
#include "CrandleUI/logic/window_geometry.h"

namespace crandle::ui {
namespace {

TEST(BackdropLayersTest, WashAndBlurCases) {
  EXPECT_EQ(backdropLayers(true, false, true), (BackdropLayers{true, 1, 1}));
  EXPECT_EQ(backdropLayers(false, true, true), (BackdropLayers{false, 1, 1}));
  // Of the four mixes tried, this one alone gives opacities below 1.
  EXPECT_EQ(backdropLayers(false, false, true), (BackdropLayers{true, 0.86, 0.94}));
  EXPECT_EQ(backdropLayers(false, false, false), (BackdropLayers{false, 1, 1}));
}

TEST(BackdropLayersTest, GlowFollowsTheAppearance) {
  const BackdropGlow dark = backdropGlow(true);
  EXPECT_EQ(dark.opacity, 0.3);
  EXPECT_TRUE(dark.screenBlend);
  const BackdropGlow light = backdropGlow(false);
  EXPECT_EQ(light.opacity, 0.22);
  EXPECT_FALSE(light.screenBlend);
  EXPECT_EQ(light.centreX, 0.5);
  EXPECT_EQ(light.centreY, -0.05);
  EXPECT_EQ(light.startRadius, 4);
  EXPECT_EQ(light.endRadius, 420);
}

TEST(SliderTrackTest, StepsSnapAndClamp) {
  const SliderTrack ten{0, 10, 2.5};
  EXPECT_EQ(ten.stepped(5, -1), 2.5);
  EXPECT_EQ(ten.stepped(5, +1), 7.5);
  EXPECT_EQ(ten.stepped(10, +1), 10);
  // Stops are multiples of the step counted from zero, not from the lower bound: 5 / 3 rounds to
  // 2, giving 6, and 9.8 / 3 rounds to 3, giving 9. The result is then held to the range, so 1.2
  // snaps to 0 and is raised to 1.
  const SliderTrack threes{1, 10, 3};
  EXPECT_EQ(threes.snap(1.2), 1);
  EXPECT_EQ(threes.snap(9.8), 9);
  EXPECT_EQ(threes.snap(5), 6);
  EXPECT_EQ(threes.snap(12), 10);  // 12 clamped, not 9
  EXPECT_EQ(threes.snap(std::numeric_limits<double>::infinity()), 10);
}

TEST(SliderTrackTest, PointerPositionsAndTheKnob) {
  // The knob is 16 wide, so a track of 116 leaves 100 of travel. knobX gives the knob's left edge,
  // 50 for the value 5, while valueAt takes the pointer as the knob's centre, so 8 is the start
  // and 108 the end.
  const SliderTrack ten{0, 10, 2.5};
  EXPECT_EQ(ten.knobX(5, 116), 50);
  EXPECT_EQ(ten.valueAt(8, 116), 0);
  EXPECT_EQ(ten.valueAt(108, 116), 10);
  EXPECT_EQ(ten.valueAt(-300, 116), 0);
  EXPECT_EQ(ten.valueAt(900, 116), 10);
  EXPECT_EQ(ten.knobX(40, 116), 100);  // held to the track
}

TEST(SliderTrackTest, UnusableSlidersShowTheKnobAtTheStartAndTakeNoInput) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An empty or reversed range, a step of zero or less, and a NaN bound each make the slider
  // unusable.
  const SliderTrack cases[] = {{5, 5, 1}, {6, 5, 1}, {0, 10, 0}, {0, 10, -1}, {nan, 10, 1}};
  for (const SliderTrack& track : cases) {
    EXPECT_EQ(track.knobX(3, 100), 0);
    EXPECT_EQ(track.valueAt(50, 100), std::nullopt);
    EXPECT_EQ(track.stepped(3, 1), std::nullopt);
  }
  const SliderTrack ten{0, 10, 1};
  EXPECT_EQ(ten.knobX(5, 16), 0);  // no wider than the knob
  EXPECT_EQ(ten.valueAt(8, 16), std::nullopt);
  EXPECT_EQ(ten.knobX(nan, 100), 0);
  EXPECT_EQ(ten.snap(nan), std::nullopt);
}

TEST(WindowGeometryTest, FollowHeightKeepsTheTopAndStaysOnScreen) {
  const WindowRect frame{100, 200, 640, 520};
  const WindowRect screen{0, 30, 1920, 1000};
  // Heights are rounded up to whole units, 300.2 to 301, so content is not cut off. In the next
  // case 300.9 also gives 301, the height the frame already has, and nullopt says there is nothing
  // to change.
  EXPECT_EQ(followHeight(frame, 300.2, screen), (WindowRect{100, 200, 640, 301}));
  EXPECT_EQ(followHeight({100, 200, 640, 301}, 300.9, screen), std::nullopt);
  EXPECT_EQ(followHeight(frame, 5000, screen), (WindowRect{100, 30, 640, 1000}));
  // From 900 a height of 400 would end at 1300, below the screen's foot at 1030, so the window
  // moves up to 1030 - 400 = 630.
  EXPECT_EQ(followHeight({100, 900, 640, 100}, 400, screen), (WindowRect{100, 630, 640, 400}));
  EXPECT_EQ(followHeight(frame, 0, screen), std::nullopt);
  EXPECT_EQ(followHeight(frame, 5000, std::nullopt), (WindowRect{100, 200, 640, 5000}));
}

TEST(WindowGeometryTest, AWindowOpensCentredOnTheScreenAndNoLargerThanIt) {
  const WindowRect wide{0, 30, 1920, 1000};
  const WindowRect small{0, 0, 1024, 600};
  // The size asked for fits: centred.
  EXPECT_EQ(openingFrame(980, 640, 860, 560, wide), (WindowRect{470, 210, 980, 640}));
  // Taller than the screen: as tall as it, its top (and the window's buttons) on the screen.
  EXPECT_EQ(openingFrame(980, 640, 860, 560, small), (WindowRect{22, 0, 980, 600}));
  // Its least size is larger still: that size, at the screen's top left.
  EXPECT_EQ(openingFrame(980, 640, 860, 560, WindowRect{0, 0, 800, 500}),
            (WindowRect{0, 0, 860, 560}));
  // Screens that do not start at the origin.
  EXPECT_EQ(openingFrame(980, 640, 860, 560, WindowRect{1920, 24, 1024, 576}),
            (WindowRect{1942, 24, 980, 576}));
  // Without a screen there is nothing to centre on, so the asked size is kept at the origin.
  EXPECT_EQ(openingFrame(980, 640, 860, 560, std::nullopt), (WindowRect{0, 0, 980, 640}));
}

TEST(WindowGeometryTest, FootMargins) {
  // Margins are at least 18: 12 is raised to it and 24 is kept. The flag decides only the second
  // value, which is 0 without it.
  EXPECT_EQ(windowFootMargins(12, false), (Margins{18, 0, 18, 18}));
  EXPECT_EQ(windowFootMargins(12, true), (Margins{18, 18, 18, 18}));
  EXPECT_EQ(windowFootMargins(24, false), (Margins{24, 0, 24, 24}));
}

}  // namespace
}  // namespace crandle::ui
