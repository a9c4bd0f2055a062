/*
 * Builds the colour tokens as pairs of a dark and a light tone. Palette-backed tokens go through
 * helpers that take a pointer to a field, so one field picks the same entry from both palettes;
 * the rest are literals. Each accessor keeps its pair in a function-local static, made on the
 * first call and returned by reference, so later calls cost no palette lookup.
 */
#include "CrandleUI/logic/tokens.h"

namespace crandle::ui {
namespace {

// For palette fields that carry an opacity of their own, which may differ between the two
// appearances.
TwoTone fromPalettes(Palette::Tone Palette::*field) {
  const Palette::Tone dark = Palette::dark().*field;
  const Palette::Tone light = Palette::light().*field;
  return {colorHex(dark.hex, dark.alpha), colorHex(light.hex, light.alpha)};
}

TwoTone opaqueFromPalettes(std::uint32_t Palette::*field) {
  return {colorHex(Palette::dark().*field, 1), colorHex(Palette::light().*field, 1)};
}

// TwoTone is filled by position, so the dark stop has to come first here and in each literal
// below.
TwoTone opaqueStops(std::uint32_t AccentPair::Stops::*stop, const AccentPair& pair) {
  return {colorHex(pair.dark.*stop, 1), colorHex(pair.light.*stop, 1)};
}

}  // namespace

// Masking matters for equality as well as drawing: 0xFF2A2160 is stored as 0x2A2160 and so equals
// a tone made from that number. The opacity is stored unclamped.
Tone colorHex(std::uint32_t hex, double alpha) { return Tone{hex & 0xFFFFFF, alpha}; }

Accent::Accent(const AccentPair& pair)
    : top(opaqueStops(&AccentPair::Stops::top, pair)),
      bottom(opaqueStops(&AccentPair::Stops::bottom, pair)),
      ink(opaqueStops(&AccentPair::Stops::ink, pair)),
      name(pair.name) {}

const TwoTone& Ink::primary() {
  static const TwoTone tone = fromPalettes(&Palette::primary);
  return tone;
}
const TwoTone& Ink::secondary() {
  static const TwoTone tone = fromPalettes(&Palette::secondary);
  return tone;
}
const TwoTone& Ink::tertiary() {
  static const TwoTone tone = fromPalettes(&Palette::tertiary);
  return tone;
}
const TwoTone& Ink::onAccent() {
  static const TwoTone tone = fromPalettes(&Palette::onAccent);
  return tone;
}
const TwoTone& Ink::danger() {
  static const TwoTone tone = fromPalettes(&Palette::danger);
  return tone;
}

const TwoTone& Surface::windowTop() {
  static const TwoTone tone = opaqueFromPalettes(&Palette::windowTop);
  return tone;
}
const TwoTone& Surface::windowBottom() {
  static const TwoTone tone = opaqueFromPalettes(&Palette::windowBottom);
  return tone;
}
const TwoTone& Surface::card() {
  static const TwoTone tone = fromPalettes(&Palette::card);
  return tone;
}
const TwoTone& Surface::cardStroke() {
  static const TwoTone tone = fromPalettes(&Palette::cardStroke);
  return tone;
}
const TwoTone& Surface::hairline() {
  static const TwoTone tone = fromPalettes(&Palette::hairline);
  return tone;
}
const TwoTone& Surface::cardHighlight() {
  // Literal tones bypass colorHex and its mask, so their numbers must already fit in 24 bits.
  static const TwoTone tone{{0xFFFFFF, 0.12}, {0xFFFFFF, 0.95}};
  return tone;
}
const TwoTone& Surface::control() {
  static const TwoTone tone{{0xFFFFFF, 0.09}, {0x000000, 0.05}};
  return tone;
}
const TwoTone& Surface::controlPressed() {
  static const TwoTone tone{{0xFFFFFF, 0.16}, {0x000000, 0.10}};
  return tone;
}
const TwoTone& Surface::controlStroke() {
  static const TwoTone tone{{0xFFFFFF, 0.12}, {0x000000, 0.10}};
  return tone;
}
const TwoTone& Surface::shadow() {
  // At opacity 0 the dark appearance shows no shadow.
  static const TwoTone tone{{0x000000, 0.0}, {0x2A2160, 0.13}};
  return tone;
}

}  // namespace crandle::ui
