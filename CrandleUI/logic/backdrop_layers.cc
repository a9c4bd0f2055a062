/*
 * Chooses wash opacities and glow from flags alone; the wash turns see-through only when a blur is
 * drawn and `opaque` is false.
 */
#include "CrandleUI/logic/backdrop_layers.h"

namespace crandle::ui {

BackdropLayers backdropLayers(bool opaque, bool offscreen, bool blurAvailable) {
  const bool blur = !offscreen && blurAvailable;
  if (opaque || !blur) return {blur, 1, 1};
  return {blur, 0.86, 0.94};
}

BackdropGlow backdropGlow(bool dark) {
  return dark ? BackdropGlow{.opacity = 0.3, .screenBlend = true}
              : BackdropGlow{.opacity = 0.22, .screenBlend = false};
}

}  // namespace crandle::ui
