/*
 * Holds the colour numbers of both appearances and of the accents, and splits a packed colour into
 * fractions. The two palettes and the accent list are built at the first call and handed out by
 * reference, so callers share one copy of each. The list copies the accent constants defined here,
 * and the lookup by slug searches those copies, falling back to a pair the list leaves out.
 */
#include "CrandleKit/look/palette.h"

namespace crandle {

RGB componentsOf(std::uint32_t hex) {
  // Each shift brings one byte to the bottom and the mask drops the rest, so a stray top byte has
  // no effect. 0x5BF0B4 gives 91, 240 and 180, or about 0.357, 0.941 and 0.706. The divisor must
  // stay a floating-point number: integer division would turn every component below 255 into 0.
  return RGB{.red = ((hex >> 16) & 0xFF) / 255.0,
             .green = ((hex >> 8) & 0xFF) / 255.0,
             .blue = (hex & 0xFF) / 255.0};
}

const Palette& Palette::dark() {
  static const Palette palette{
      .windowTop = 0x15132A,
      .windowBottom = 0x09080F,
      .card = {0xFFFFFF, 0.06},
      .cardStroke = {0xFFFFFF, 0.07},
      .hairline = {0xFFFFFF, 0.07},
      .primary = {0xFFFFFF, 0.92},
      .secondary = {0xFFFFFF, 0.62},
      .tertiary = {0xFFFFFF, 0.55},
      .onAccent = {0x000000, 0.8},
      .danger = {0xFF6B6B, 1.0},
      .name = "dark",
  };
  return palette;
}

const Palette& Palette::light() {
  static const Palette palette{
      .windowTop = 0xF6F5FB,
      .windowBottom = 0xE8E6F0,
      .card = {0xFFFFFF, 0.72},
      .cardStroke = {0x000000, 0.13},
      .hairline = {0x000000, 0.08},
      .primary = {0x17161F, 1.0},
      .secondary = {0x000000, 0.62},
      .tertiary = {0x000000, 0.56},
      .onAccent = {0xFFFFFF, 1.0},
      .danger = {0xBE2E28, 1.0},
      .name = "light",
  };
  return palette;
}

// name, then dark top, bottom, ink, then light top, bottom, ink.
const AccentPair AccentPair::selvor{
    "selvor", {0x5BF0B4, 0x12B07A, 0x5BF0B4}, {0x0B7A53, 0x086A47, 0x086A47}};
const AccentPair AccentPair::pashtin{
    "pashtin", {0xCDBBFF, 0x9B7DFF, 0xC4AEFF}, {0x7148EC, 0x5A31D4, 0x5A31D4}};
const AccentPair AccentPair::grundel{
    "grundel", {0xFFB870, 0xFF7A45, 0xFFA76B}, {0xC2410C, 0xA8360A, 0xA8360A}};
const AccentPair AccentPair::mivolet{
    "mivolet", {0xFFA3C7, 0xF2669F, 0xFF94BD}, {0xC2255F, 0xA61C50, 0xA61C50}};
const AccentPair AccentPair::orvane{
    "orvane", {0x8AEDE2, 0x2CBDB4, 0x74E0D6}, {0x0D7A78, 0x0A6866, 0x0A6866}};
const AccentPair AccentPair::rimvale{
    "rimvale", {0xB9F783, 0x88D433, 0xB0F275}, {0x4F8207, 0x426F02, 0x426F02}};
const AccentPair AccentPair::tessaly{
    "tessaly", {0x8FD0FF, 0x4C95FF, 0x8CC6FF}, {0x1D5FD1, 0x174FB5, 0x174FB5}};
const AccentPair AccentPair::brennow{
    "brennow", {0xFFE27D, 0xF2B62A, 0xFFD866}, {0xA46700, 0x8E5A00, 0x8E5A00}};
const AccentPair AccentPair::culmarra{
    "culmarra", {0xF6A0F8, 0xDA63DF, 0xF098F3}, {0xA52CAB, 0x8D2192, 0x8D2192}};
const AccentPair AccentPair::fenwhit{
    "fenwhit", {0xFF8480, 0xFC4951, 0xFF8A86}, {0xC71E30, 0xB01527, 0xB01527}};
const AccentPair AccentPair::haldrun{
    "haldrun", {0xAEB9FF, 0x6C7BFF, 0xA3AFFF}, {0x4A58E0, 0x3B47C9, 0x3B47C9}};
const AccentPair AccentPair::tarvik{
    "tarvik", {0xC9E4EF, 0x7CAABD, 0xA9CFDF}, {0x3A6F84, 0x2F6478, 0x2F6478}};
// Unlike the twelve listed rows, its light ink differs from its light bottom stop. Being outside
// the list, it is reached by its own slug only through the fallback in `named`.
const AccentPair AccentPair::ismolde{
    "ismolde", {0xFFFFFF, 0xD6D1EE, 0xECE9FA}, {0x34304F, 0x242138, 0x2B2840}};

const std::array<AccentPair, 12>& AccentPair::all() {
  // These are copies, so a pair from `named` can have a different address from the constant of the
  // same name; compare pairs with ==, not by pointer. A new accent needs a place here and a higher
  // count in both files.
  static const std::array<AccentPair, 12> rows{selvor,   pashtin, grundel, mivolet,
                                               orvane,   rimvale, tessaly, brennow,
                                               culmarra, fenwhit, haldrun, tarvik};
  return rows;
}

const AccentPair& AccentPair::named(std::string_view slug) {
  for (const AccentPair& pair : all()) {
    if (pair.name == slug) return pair;
  }
  return ismolde;
}

}  // namespace crandle
