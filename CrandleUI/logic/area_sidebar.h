#ifndef TARVIK_CRANDLEUI_LOGIC_AREA_SIDEBAR_H_
#define TARVIK_CRANDLEUI_LOGIC_AREA_SIDEBAR_H_

// The area sidebar's rules, apart from drawing: an area's work state and how it is spoken,
// how wide its busy fill is, the accessible value of a row, which rows have a Ctrl+digit
// shortcut, and when a tile's frame is reported to the host.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace crandle::ui {

// Work under way in an area: a known share done (0 = nothing, 1 = all), or no measure.
struct AreaBusy {
  struct Unknown {
    friend bool operator==(Unknown, Unknown) { return true; }
  };
  std::variant<double, Unknown> state;

  static AreaBusy fraction(double share) { return {share}; }
  static AreaBusy unknown() { return {Unknown{}}; }
  std::optional<double> share() const;

  // Plain floating-point equality between fractions; a fraction never equals `unknown`.
  friend bool operator==(const AreaBusy&, const AreaBusy&) = default;
};

struct AreaSidebarRules {
  static constexpr double kWidth = 72;
  static constexpr double kTileWidth = 40;
  static constexpr double kTileHeight = 32;
  static constexpr double kTrackWidth = 24;
  static constexpr double kTrackHeight = 3;

  // "" for no work, Copy::Flow::working for `unknown` and for a share that is not finite or
  // whose percentage does not fit a whole number, else Copy::Flow::busy of the share × 100
  // rounded half away from zero.
  static std::string spoken(const std::optional<AreaBusy>& busy);
  // The fill's width on the 24 px track: the whole track above 1, else 24 × max(share,
  // 0.125); nothing for `unknown`. +∞ fills the track; NaN and −∞ show the 3 px stub.
  static std::optional<double> fillWidth(const AreaBusy& busy);
  // Whether a count is shown (and spoken): present and at least 1.
  static bool showsCount(std::optional<std::int64_t> count);
  // The row's accessible value: the non-empty ones of the spoken work state and, when the
  // count shows, `countSpoken`, joined with ", ".
  static std::string value(const std::optional<AreaBusy>& busy, std::optional<std::int64_t> count,
                           const std::string& countSpoken);
  // The digit of the row's Ctrl+digit shortcut: rows 0 to 8 have 1 to 9, later rows none.
  static std::optional<int> shortcutDigit(std::size_t row);
};

// A tile's frame in the host's coordinates, reported once at the first layout and then each
// time it changes; never without a named space.
struct TileFrame {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const TileFrame&, const TileFrame&) = default;
};

class TileFrameWatch {
 public:
  // Whether `frame` (nothing when the host names no space) is to be reported now; remembers it.
  bool take(const std::optional<TileFrame>& frame);

 private:
  std::optional<TileFrame> last_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_AREA_SIDEBAR_H_
