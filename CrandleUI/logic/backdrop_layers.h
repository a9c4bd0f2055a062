#ifndef TARVIK_CRANDLEUI_LOGIC_BACKDROP_LAYERS_H_
#define TARVIK_CRANDLEUI_LOGIC_BACKDROP_LAYERS_H_

// What the window backdrop is made of: an optional blur of what lies behind the window, a
// vertical wash from Surface.windowTop to Surface.windowBottom at opacities a and b, and a
// glow of the accent's top colour falling from just above the top edge.

namespace crandle::ui {

struct BackdropLayers {
  bool blur = false;
  double washTop = 1;     // a
  double washBottom = 1;  // b

  friend bool operator==(const BackdropLayers&, const BackdropLayers&) = default;
};

// `opaque` is Reduce Transparency; `offscreen` drawing has no blur layer; `blurAvailable` is
// whether the platform can blur behind a window. A wash over no blur is drawn opaque, since a
// see-through wash over the plain desktop would not be legible.
BackdropLayers backdropLayers(bool opaque, bool offscreen, bool blurAvailable);

struct BackdropGlow {
  double opacity = 0;
  bool screenBlend = false;  // else normal blending
  double centreX = 0.5;      // unit coordinates of the backdrop; y above the top edge
  double centreY = -0.05;
  double startRadius = 4;  // pixels
  double endRadius = 420;

  friend bool operator==(const BackdropGlow&, const BackdropGlow&) = default;
};

// The glow for a dark or a light appearance.
BackdropGlow backdropGlow(bool dark);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_BACKDROP_LAYERS_H_
