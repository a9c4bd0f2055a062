#ifndef TARVIK_CRANDLEKIT_UTILITIES_LINK_CLEANER_H_
#define TARVIK_CRANDLEKIT_UTILITIES_LINK_CLEANER_H_

// Removes tracking items from a link's query and counts them, leaving everything else as it
// was. It works on the raw text of the link: the query is what lies between the first "?" and
// the fragment's "#", its items are separated by "&", and an item's name is what precedes its
// first "=", compared as written (percent-encoded). Nothing rebuilds the link through a URL
// library, so an untouched link comes back as the identical text and kept items keep their
// exact encoding.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace crandle {

struct LinkCleaner {
  // The query names that count as tracking, besides every name beginning with "utm_".
  static constexpr std::array<std::string_view, 26> names{
      "utm_source", "utm_medium",  "utm_campaign", "utm_term", "utm_content", "utm_id", "fbclid",
      "gclid",      "dclid",       "gbraid",       "wbraid",   "msclkid",     "yclid",  "twclid",
      "ttclid",     "igshid",      "li_fat_id",    "mc_cid",   "mc_eid",      "_hsenc", "_hsmi",
      "mkt_tok",    "oly_anon_id", "oly_enc_id",   "vero_id",  "srsltid"};

  // In lower case, the name begins with "utm_" or is one of `names`.
  static bool isTracking(std::string_view name);
  // The link without its tracking items, in their order otherwise; without the "?" when no
  // item remains; the very same text when nothing was removed. The fragment is never touched.
  static std::string clean(std::string_view link);
  // How many query items are tracking; a repeated name counts each time.
  static std::size_t trackingCount(std::string_view link);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_UTILITIES_LINK_CLEANER_H_
