/*
 * Works out the sidebar's texts, widths and digits from plain values; only TileFrameWatch
 * remembers anything between calls. The rules read work through AreaBusy::share, where an empty
 * result means work without a measure.
 */
#include "CrandleUI/logic/area_sidebar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "CrandleKit/text/copy.h"

namespace crandle::ui {

std::optional<double> AreaBusy::share() const {
  if (const double* value = std::get_if<double>(&state)) return *value;
  return std::nullopt;
}

std::string AreaSidebarRules::spoken(const std::optional<AreaBusy>& busy) {
  if (!busy) return "";
  const std::optional<double> share = busy->share();
  if (!share) return Copy::Flow::working();
  const double percent = std::round(*share * 100);  // halves away from zero
  // Only a finite number inside the range of the integer is converted.
  constexpr double kLimit = 9.0e18;
  // Converting a double that does not fit the integer type is undefined behaviour; the limit lies
  // just under the 64-bit maximum of about 9.22e18.
  if (!std::isfinite(percent) || std::fabs(percent) > kLimit) return Copy::Flow::working();
  return Copy::Flow::busy(static_cast<std::int64_t>(percent));
}

std::optional<double> AreaSidebarRules::fillWidth(const AreaBusy& busy) {
  const std::optional<double> share = busy.share();
  if (!share) return std::nullopt;
  if (*share > 1) return kTrackWidth;
  // NaN needs its own line: std::max returns its first argument when the comparison is false, so
  // the width would be NaN. Otherwise a share of 0.5 gives 12 and 0.05 gives the minimum of 3.
  if (std::isnan(*share)) return kTrackWidth * 0.125;
  return kTrackWidth * std::max(*share, 0.125);
}

bool AreaSidebarRules::showsCount(std::optional<std::int64_t> count) {
  return count && *count >= 1;
}

std::string AreaSidebarRules::value(const std::optional<AreaBusy>& busy,
                                    std::optional<std::int64_t> count,
                                    const std::string& countSpoken) {
  std::string joined = spoken(busy);
  if (showsCount(count) && !countSpoken.empty()) {
    if (!joined.empty()) joined += ", ";
    joined += countSpoken;
  }
  return joined;
}

std::optional<int> AreaSidebarRules::shortcutDigit(std::size_t row) {
  if (row > 8) return std::nullopt;
  return static_cast<int>(row) + 1;
}

bool TileFrameWatch::take(const std::optional<TileFrame>& frame) {
  // A missing frame leaves last_ alone, so the sequence A, nothing, A reports A once.
  if (!frame || frame == last_) return false;
  last_ = frame;
  return true;
}

}  // namespace crandle::ui
