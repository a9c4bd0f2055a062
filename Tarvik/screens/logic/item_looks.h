#ifndef TARVIK_TARVIK_SCREENS_LOGIC_ITEM_LOOKS_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_ITEM_LOOKS_H_

// What the shared item pieces show, decided without Qt: the level badge's texts, mark and
// colours, the item tile's corner, glyph size and centre, and which app's own icon stands for
// an item.

#include <optional>
#include <string>

#include "CrandleUI/logic/tokens.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/reasons/level.h"
#include "TarvikCore/verdicts/startup_entry.h"

namespace tarvik::screens {

// A startup entry's name and the line under it in a Startup row wrap onto at most this many
// lines each, so a name read from the Mac cannot stretch a row; its detail shows them whole.
// The New this week card's rows keep the name's limit.
inline constexpr int kListedNameLines = 3;
inline constexpr int kListedLineLines = 2;

// The level badge. `normal` is plain text with no chip and no changed mark; every other level
// is a capsule chip with a leading mark.
struct BadgeLook {
  enum class Mark { none, checkmark, bars };

  static constexpr int kBarCount = 3;
  static constexpr double kBarWidth = 3;
  static constexpr double kBarGap = 2;
  static constexpr double kBarRadius = 1;
  static constexpr double kChipHeight = 22;
  static constexpr double kChipPadding = 9;
  static constexpr double kMarkGap = 6;
  static constexpr double kCheckmarkSize = 9;

  bool chip = false;
  // The text as shown, also the accessible label: the level's name, and ", " with the changed
  // mark on a chip that changed.
  std::string text;
  // The tooltip and accessible hint.
  std::string hint;
  Mark mark = Mark::none;
  // How many of the three bars take the level colour; the others are `emptyBar`.
  int filledBars = 0;
  // Colour of the mark and the text.
  crandle::ui::TwoTone ink;
  // The capsule's fill and its 1 px border inside the shape (chips only).
  crandle::ui::TwoTone fill;
  crandle::ui::TwoTone border;

  // The height of bar `index` (0, 1, 2): 5, 8 and 11.
  static double barHeight(int index) { return 3.0 * index + 5; }
  // The colour of an unfilled bar: Ink.tertiary at 40 %.
  static crandle::ui::TwoTone emptyBar();
};

// `unwatched`: a trusted item that pinned no file, whose help claims no lack of change.
BadgeLook badgeLook(Level level, bool changed, bool unwatched = false);

// The square tile at the head of a startup row and of the item detail.
struct TileLook {
  enum class Centre { initial, triangle, octagon };

  Centre centre = Centre::initial;
  // The upper-cased first character of the name (empty for an empty name), for `initial`.
  std::string initial;
  crandle::ui::TwoTone ink;
  double cornerRadius = 0;  // 0.27 × size
  double glyphSize = 0;     // 0.45 × size
};

TileLook tileLook(Level level, const std::string& name, double size);

// The symbol name of a tile's centre, or "" for the initial.
const char* tileSymbol(TileLook::Centre centre);

// The app whose own icon fills the entry's tile: the app that owns the item, else the app the
// item's own file is or lies in. None for `known` and `suspicious` entries, whose tile keeps its
// warning.
std::optional<rimvale::ItemPath> tileApp(const StartupEntry& entry);

// The innermost app bundle (a component ending in ".app") that the path is or lies in.
std::optional<rimvale::ItemPath> appAround(const rimvale::ItemPath& path);

// `tone` with both of its tones' opacities multiplied by `opacity`.
crandle::ui::TwoTone withOpacity(const crandle::ui::TwoTone& tone, double opacity);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_ITEM_LOOKS_H_
