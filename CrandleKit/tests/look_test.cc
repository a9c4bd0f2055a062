// The palettes and the accent table.

#include <gtest/gtest.h>

#include "CrandleKit/look/palette.h"

namespace crandle {
namespace {

// Pins accents and palettes to fixed values, so a changed colour or row order fails here. Slug
// lookups go through AccentPair::named, which answers ismolde when nothing matches; the walk over
// all() confirms that this fallback is not itself a row.
TEST(AccentPairTest, LooksUpSlugsExactly) {
  const AccentPair& tarvik = AccentPair::named("tarvik");
  EXPECT_EQ(tarvik, AccentPair::tarvik);
  EXPECT_EQ(tarvik.dark.top, 0xC9E4EFu);
  EXPECT_EQ(tarvik.light.ink, 0x2F6478u);
  // Neither case nor a leading blank is forgiven.
  for (const std::string_view slug : {"Tarvik", " tarvik", "", "ismolde"}) {
    EXPECT_EQ(AccentPair::named(slug), AccentPair::ismolde) << slug;
  }
  EXPECT_EQ(AccentPair::named("rimvale").dark.bottom, 0x88D433u);
}

TEST(AccentPairTest, TableHasTwelveAppRows) {
  const auto& all = AccentPair::all();
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all.front().name, "selvor");
  EXPECT_EQ(all.back().name, "tarvik");
  for (const AccentPair& pair : all) {
    EXPECT_NE(pair.name, "ismolde");
    // Every app row draws its light ink in its light bottom stop.
    EXPECT_EQ(pair.light.bottom, pair.light.ink) << pair.name;
  }
  // The fallback breaks the rule that the rows keep, so the rule cannot be applied to it.
  EXPECT_NE(AccentPair::ismolde.light.bottom, AccentPair::ismolde.light.ink);
}

TEST(PaletteTest, DescriptionsAndComponents) {
  EXPECT_EQ(Palette::dark().description(), "dark");
  EXPECT_EQ(Palette::light().description(), "light");
  EXPECT_EQ(AccentPair::pashtin.description(), "pashtin");
  // EXPECT_EQ compares doubles exactly, so componentsOf must give the plain quotient by 255,
  // unrounded.
  EXPECT_EQ(componentsOf(Palette::dark().windowTop),
            (RGB{.red = 21 / 255.0, .green = 19 / 255.0, .blue = 42 / 255.0}));
  EXPECT_EQ(Palette::light().cardStroke, (Palette::Tone{0x000000, 0.13}));
  EXPECT_EQ(Palette::dark().danger, (Palette::Tone{0xFF6B6B, 1.0}));
}

}  // namespace
}  // namespace crandle
