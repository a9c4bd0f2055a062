#ifndef TARVIK_CRANDLEUI_LOGIC_TOKENS_H_
#define TARVIK_CRANDLEUI_LOGIC_TOKENS_H_

// The design tokens of the family look as plain values: the text colours (`Ink`), the surface
// colours (`Surface`), the app's `Accent`, corner radii, spacing, the type scale and the glow
// shadows. Every colour is a `TwoTone`: one tone for the dark appearance and one for the
// light one, chosen each time it is drawn. Widgets turn a resolved tone into a Qt colour at
// paint time.

#include <cstdint>
#include <string>

#include "CrandleKit/look/palette.h"

namespace crandle::ui {

// A colour 0xRRGGBB in sRGB (bits above 23 ignored) at an opacity from 0 to 1.
struct Tone {
  std::uint32_t hex = 0;
  double alpha = 1;

  // The red, green and blue bytes.
  int red() const { return static_cast<int>((hex >> 16) & 0xFF); }
  int green() const { return static_cast<int>((hex >> 8) & 0xFF); }
  int blue() const { return static_cast<int>(hex & 0xFF); }

  friend bool operator==(const Tone&, const Tone&) = default;
};

// The colour made from a hex number and an opacity; the top byte of `hex` is ignored.
Tone colorHex(std::uint32_t hex, double alpha);

// How well the drawing appearance matches the dark and the light system appearance.
enum class AppearanceMatch { dark, light, none };

// A colour that follows the appearance: its dark tone on a dark match, its light tone on any
// other (also when nothing matches).
struct TwoTone {
  Tone dark;
  Tone light;

  const Tone& resolve(AppearanceMatch match) const {
    return match == AppearanceMatch::dark ? dark : light;
  }

  friend bool operator==(const TwoTone&, const TwoTone&) = default;
};

// An app's accent: the two stops of its gradient (top and bottom), its single ink colour and
// its name. Two accents are equal when their names are; the colours are not compared.
struct Accent {
  TwoTone top;
  TwoTone bottom;
  TwoTone ink;
  std::string name;

  // The only way to make one: the pair's stops, opaque, and its name.
  explicit Accent(const AccentPair& pair);

  // The accent views draw with where nothing set one: that of AccentPair::selvor.
  static Accent standard() { return Accent(AccentPair::selvor); }

  friend bool operator==(const Accent& a, const Accent& b) { return a.name == b.name; }
};

// Text colours, from the palettes' tones of the same names.
struct Ink {
  static const TwoTone& primary();
  static const TwoTone& secondary();
  static const TwoTone& tertiary();
  static const TwoTone& onAccent();  // symbols and text on the accent gradient
  static const TwoTone& danger();    // errors and clashes
};

// Surface colours: the first five from the palettes, the rest fixed here.
struct Surface {
  static const TwoTone& windowTop();
  static const TwoTone& windowBottom();
  static const TwoTone& card();
  static const TwoTone& cardStroke();
  static const TwoTone& hairline();
  static const TwoTone& cardHighlight();
  static const TwoTone& control();
  static const TwoTone& controlPressed();
  static const TwoTone& controlStroke();
  static const TwoTone& shadow();
};

// Corner radii in logical pixels (one point is one pixel).
struct Radius {
  static constexpr double hero = 24;
  static constexpr double notice = 18;
  static constexpr double card = 14;
  static constexpr double chip = 8;
};

// Spacing in logical pixels. `panel` alone is off the 4-8-12-16-24 scale.
struct Space {
  static constexpr double xs = 4;
  static constexpr double s = 8;
  static constexpr double m = 12;
  static constexpr double l = 16;
  static constexpr double panel = 18;
  static constexpr double xl = 24;
};

// A font of the type scale: the desktop's default family at a fixed size in pixels. Linux has
// no rounded system design, so `rounded` fonts draw in the default face too.
struct FontSpec {
  enum class Weight { regular, medium, semibold, bold };
  double size = 13;
  Weight weight = Weight::regular;
  bool rounded = false;

  // The same font at another weight.
  FontSpec weighted(Weight other) const { return FontSpec{size, other, rounded}; }

  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct Fonts {
  static constexpr FontSpec heroNumber{42, FontSpec::Weight::bold, true};
  static constexpr FontSpec onboardingTitle{26, FontSpec::Weight::bold, true};
  static constexpr FontSpec statNumber{24, FontSpec::Weight::bold, true};
  static constexpr FontSpec inlineNumber{15, FontSpec::Weight::semibold, true};
  static constexpr FontSpec smallNumber{12, FontSpec::Weight::semibold, true};
  static constexpr FontSpec headline15{15, FontSpec::Weight::semibold, false};
  static constexpr FontSpec title13{13, FontSpec::Weight::semibold, false};
  static constexpr FontSpec button12{12, FontSpec::Weight::medium, false};
  static constexpr FontSpec body13{13, FontSpec::Weight::regular, false};
  static constexpr FontSpec captionText{11.5, FontSpec::Weight::regular, false};
  static constexpr FontSpec label{11, FontSpec::Weight::semibold, false};
};

// A drop shadow: its colour's opacity (the colour is the caller's), blur radius and offset.
struct ShadowSpec {
  double opacity = 1;
  double blur = 0;
  double dx = 0;
  double dy = 0;

  friend bool operator==(const ShadowSpec&, const ShadowSpec&) = default;
};

// The two glows a view can carry in a colour of its choice.
inline constexpr ShadowSpec kGlow{0.75, 16, 0, 0};
inline constexpr ShadowSpec kGlowSoft{0.35, 8, 0, 2};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_TOKENS_H_
