/*
 * Maps a level to the colours, marks and texts of its badge and tile, and finds the app whose icon
 * may replace the tile's centre. The badge starts from shared chip settings that each level then
 * adjusts, while `normal` leaves before them. The tile uses a warning symbol for the two highest
 * concerns and an initial otherwise; tileApp holds back the app icon for the same two levels, so
 * the two must change together.
 */
#include "Tarvik/screens/logic/item_looks.h"

#include "TarvikCore/text/words.h"
#include "base/text.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Ink;
using crandle::ui::Surface;

constexpr double kDangerFill = 0.12;
constexpr double kDangerBorder = 0.5;
constexpr double kEmptyBar = 0.4;
constexpr double kTileCorner = 0.27;
constexpr double kTileGlyph = 0.45;

}  // namespace

crandle::ui::TwoTone withOpacity(const crandle::ui::TwoTone& tone, double opacity) {
  // Works on a copy and scales the opacity already there: an alpha of 0.5 with `opacity` 0.4
  // becomes 0.2.
  crandle::ui::TwoTone result = tone;
  result.dark.alpha *= opacity;
  result.light.alpha *= opacity;
  return result;
}

crandle::ui::TwoTone BadgeLook::emptyBar() { return withOpacity(Ink::tertiary(), kEmptyBar); }

BadgeLook badgeLook(Level level, bool changed, bool unwatched) {
  BadgeLook look;
  look.text = Words::level(level);
  look.hint =
      unwatched && level == Level::yours ? Words::yoursUnwatchedHelp() : Words::levelHelp(level);
  // Returns before the changed mark is added, so a changed normal entry reads the same as an
  // unchanged one.
  if (level == Level::normal) {
    look.ink = Ink::tertiary();
    return look;
  }
  look.chip = true;
  if (changed) look.text += ", " + Words::changedMark();
  // Shared by the chips below; only `known` replaces the fill and border.
  look.fill = Surface::control();
  look.border = Surface::controlStroke();
  look.mark = BadgeLook::Mark::bars;
  switch (level) {
    case Level::yours:
      look.mark = BadgeLook::Mark::checkmark;
      look.ink = Ink::secondary();
      break;
    case Level::plainScript:
      look.filledBars = 1;
      look.ink = Ink::secondary();
      break;
    case Level::unusual:
      look.filledBars = 2;
      look.ink = Ink::primary();
      break;
    case Level::suspicious:
      look.filledBars = 3;
      look.ink = Ink::primary();
      break;
    // Has three bars like `suspicious`, so the danger colours are what tell the two apart.
    case Level::known:
      look.filledBars = 3;
      look.ink = Ink::danger();
      look.fill = withOpacity(Ink::danger(), kDangerFill);
      look.border = withOpacity(Ink::danger(), kDangerBorder);
      break;
    // Already returned above; listed so that the switch names each level without a default.
    case Level::normal:
      break;
  }
  return look;
}

TileLook tileLook(Level level, const std::string& name, double size) {
  TileLook look;
  // A size of 40 gives a corner radius of 10.8 and a glyph size of 18.
  look.cornerRadius = kTileCorner * size;
  look.glyphSize = kTileGlyph * size;
  if (level == Level::known) {
    look.centre = TileLook::Centre::octagon;
    look.ink = Ink::danger();
  } else if (level == Level::suspicious) {
    look.centre = TileLook::Centre::triangle;
    look.ink = Ink::primary();
  } else {
    // Takes a whole grapheme, not a byte, so an accented letter is not cut apart.
    look.initial = base::uppercased(base::prefixGraphemes(name, 1));
    look.ink = Ink::secondary();
  }
  return look;
}

const char* tileSymbol(TileLook::Centre centre) {
  switch (centre) {
    case TileLook::Centre::octagon:
      return "exclamationmark.octagon";
    case TileLook::Centre::triangle:
      return "exclamationmark.triangle";
    case TileLook::Centre::initial:
      break;
  }
  return "";
}

std::optional<rimvale::ItemPath> tileApp(const StartupEntry& entry) {
  if (entry.verdict.level == Level::known || entry.verdict.level == Level::suspicious) {
    return std::nullopt;
  }
  const auto& owner = entry.item.owner;
  // An owning app without a path falls through to the search around the item's own file.
  if (owner && owner->kind == Owner::Kind::app && owner->path) return owner->path;
  return appAround(entry.item.path);
}

std::optional<rimvale::ItemPath> appAround(const rimvale::ItemPath& path) {
  // Climbs from the path itself, so the innermost bundle wins: /A.app/Contents/B.app/x gives
  // /A.app/Contents/B.app. The root ends the walk untested.
  for (rimvale::ItemPath at = path; !at.isRoot(); at = at.parent()) {
    if (at.name().ends_with(".app")) return at;
  }
  return std::nullopt;
}

}  // namespace tarvik::screens
