#ifndef TARVIK_CRANDLEKIT_LOOK_PALETTE_H_
#define TARVIK_CRANDLEKIT_LOOK_PALETTE_H_

// The family look's tones for the dark and the light appearance, and every app's accent
// stops, as plain numbers: a colour is 0xRRGGBB (red in bits 16 to 23, green 8 to 15, blue 0
// to 7, top byte zero) read as sRGB, each component a fraction of 255. The UI kit turns them
// into colours, taking the dark value when the appearance best matches the dark one and the
// light value otherwise.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace crandle {

// The sRGB components of 0xRRGGBB, each from 0 to 1.
struct RGB {
  double red = 0;
  double green = 0;
  double blue = 0;

  friend bool operator==(const RGB&, const RGB&) = default;
};
RGB componentsOf(std::uint32_t hex);

struct Palette {
  struct Tone {
    std::uint32_t hex = 0;
    double alpha = 1;  // opacity, 0 to 1

    friend bool operator==(const Tone&, const Tone&) = default;
  };

  std::uint32_t windowTop = 0;     // top of the window's background gradient, opaque
  std::uint32_t windowBottom = 0;  // its bottom, opaque
  Tone card;
  Tone cardStroke;
  Tone hairline;
  Tone primary;           // main text
  Tone secondary;         // secondary text
  Tone tertiary;          // least prominent text
  Tone onAccent;          // text and symbols on an accent fill
  Tone danger;            // destructive and error text
  std::string_view name;  // "dark" or "light"

  static const Palette& dark();
  static const Palette& light();

  // The palette describes itself by its name.
  std::string description() const { return std::string(name); }

  friend bool operator==(const Palette&, const Palette&) = default;
};

// One app's accent: the two stops of its gradient (top of the shape to its bottom) and its
// ink, once for each appearance; stops are drawn opaque.
struct AccentPair {
  struct Stops {
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
    std::uint32_t ink = 0;

    friend bool operator==(const Stops&, const Stops&) = default;
  };

  std::string_view name;  // the app's slug
  Stops dark;
  Stops light;

  static const AccentPair selvor;
  static const AccentPair pashtin;
  static const AccentPair grundel;
  static const AccentPair mivolet;
  static const AccentPair orvane;
  static const AccentPair rimvale;  // the family's app-removal tool
  static const AccentPair tessaly;
  static const AccentPair brennow;
  static const AccentPair culmarra;
  static const AccentPair fenwhit;
  static const AccentPair haldrun;
  static const AccentPair tarvik;  // this application
  // The fallback for an unknown slug; not one of `all`.
  static const AccentPair ismolde;

  // The twelve app rows, selvor first and tarvik last.
  static const std::array<AccentPair, 12>& all();
  // The row of `all` whose name equals `slug` exactly (case and blanks count), else ismolde.
  static const AccentPair& named(std::string_view slug);

  // The pair describes itself by its slug.
  std::string description() const { return std::string(name); }

  friend bool operator==(const AccentPair&, const AccentPair&) = default;
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_LOOK_PALETTE_H_
