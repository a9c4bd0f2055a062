#ifndef TARVIK_CRANDLEUI_STATUS_GLYPH_H_
#define TARVIK_CRANDLEUI_STATUS_GLYPH_H_

// Puts a state mark on a menu-bar icon: a round hole cut from its bottom-right corner with a
// dot (attention) or a pause sign in it. The marked icon is drawn by an icon engine at every
// size asked for, the hole cleared and the mark drawn in black, and is a mask icon: only its
// alpha counts. Linux trays do not tint mask icons, so the status item that shows it colours
// it. Main thread only.

#include <QIcon>
#include <QString>
#include <optional>

#include "CrandleUI/logic/status_glyph.h"

namespace crandle::ui {

// An icon and its spoken description.
struct DescribedIcon {
  QIcon icon;
  QString description;
};

struct StatusGlyph {
  // Without a mark, `base` itself (the same icon, the same description); with one, the marked
  // icon described as the base with the mark's words.
  static DescribedIcon image(const DescribedIcon& base, std::optional<StatusMark> mark);
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_STATUS_GLYPH_H_
