/*
 * Finds the raw query in a link, splits it into views of its items and tests each item's name
 * against the tracking names. Cleaning and counting share those steps, so the count equals the
 * number of items cleaning removes. The views point into the caller's text, which must outlive
 * them; a cleaned link is put together from those pieces.
 */
#include "CrandleKit/utilities/link_cleaner.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_set>
#include <vector>

#include "base/text.h"

namespace crandle {
namespace {

// Where a link's query lies: after its "?", up to the fragment or the end.
struct QueryPlace {
  std::size_t start;  // the first character after "?"
  std::size_t end;
};

std::optional<QueryPlace> queryOf(std::string_view link) {
  const std::size_t fragment = link.find('#');
  // The search stops at the "#", since a "?" after it belongs to the fragment: "p#f?gclid=1" has
  // no query.
  const std::size_t mark = link.substr(0, fragment).find('?');
  if (mark == std::string_view::npos) return std::nullopt;
  return QueryPlace{mark + 1, fragment == std::string_view::npos ? link.size() : fragment};
}

// The items of a query; an empty query has none.
std::vector<std::string_view> itemsOf(std::string_view query) {
  std::vector<std::string_view> items;
  if (query.empty()) return items;
  for (std::size_t start = 0;;) {
    const std::size_t ampersand = query.find('&', start);
    // For the last item the length wraps to a huge value, which substr cuts to the end. Empty
    // pieces count as items, so "a&&b" gives three and cleaning keeps the double "&".
    items.push_back(query.substr(start, ampersand - start));
    if (ampersand == std::string_view::npos) return items;
    start = ampersand + 1;
  }
}

bool isTrackingItem(std::string_view item) {
  return LinkCleaner::isTracking(item.substr(0, item.find('=')));
}

}  // namespace

bool LinkCleaner::isTracking(std::string_view name) {
  // Built once, on the first call; its views stay valid because the names are static. They must be
  // in lower case, as the lookup uses the lowered name.
  static const std::unordered_set<std::string_view> tracking(names.begin(), names.end());
  const std::string lower = base::lowercased(name);
  return lower.starts_with("utm_") || tracking.contains(lower);
}

std::string LinkCleaner::clean(std::string_view link) {
  const auto place = queryOf(link);
  if (!place) return std::string(link);
  const auto items = itemsOf(link.substr(place->start, place->end - place->start));
  std::vector<std::string_view> kept;
  std::copy_if(items.begin(), items.end(), std::back_inserter(kept),
               [](std::string_view item) { return !isTrackingItem(item); });
  if (kept.size() == items.size()) return std::string(link);
  // Without a kept item the "?" goes too.
  std::string cleaned(link.substr(0, kept.empty() ? place->start - 1 : place->start));
  // "p?a=1&gclid=2&b=3#f" becomes "p?a=1&b=3#f", and "p?gclid=2#f" becomes "p#f".
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) cleaned += '&';
    cleaned += kept[i];
  }
  cleaned += link.substr(place->end);
  return cleaned;
}

std::size_t LinkCleaner::trackingCount(std::string_view link) {
  const auto place = queryOf(link);
  if (!place) return 0;
  const auto items = itemsOf(link.substr(place->start, place->end - place->start));
  return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), isTrackingItem));
}

}  // namespace crandle
