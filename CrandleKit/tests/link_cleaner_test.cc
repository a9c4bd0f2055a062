// Tracking items removed from links, on the links' own text.

#include "CrandleKit/utilities/link_cleaner.h"

#include <gtest/gtest.h>

namespace crandle {
namespace {

// Runs links through the cleaner and the counter side by side, then asks the name test directly.
// The cleaner works on the link's text: it cuts tracking items out of the query and leaves the
// rest as written, escapes, letter case and empty items included.
TEST(LinkCleanerTest, RemovesTrackingItems) {
  struct Case {
    std::string_view link;
    std::string_view cleaned;
    std::size_t count;
  };
  // Only the part between "?" and "#" counts as the query. The "?" goes with the last item
  // removed, yet a bare "?" with nothing to remove stays.
  for (const auto& [link, cleaned, count] : std::vector<Case>{
           {"https://x.test/p?utm_source=x", "https://x.test/p", 1},
           {"https://x.test/p?a=1&utm_medium=y&b=2", "https://x.test/p?a=1&b=2", 1},
           {"https://x.test/p?q=%7e&z=1", "https://x.test/p?q=%7e&z=1", 0},
           {"https://x.test/p?FbClId=z", "https://x.test/p", 1},
           {"https://x.test/p?utm_source=a&gclid=b&utm_source=c", "https://x.test/p", 3},
           {"https://x.test/p?a=1&gclid=2#utm_source=x", "https://x.test/p?a=1#utm_source=x", 1},
           {"https://x.test/p#frag?utm_source=x", "https://x.test/p#frag?utm_source=x", 0},
           {"HTTPS://X.test/P?B=%2A&utm_id", "HTTPS://X.test/P?B=%2A", 1},
           {"https://x.test/p?&utm_term=1&&a", "https://x.test/p?&&a", 1},
           {"https://x.test/p?", "https://x.test/p?", 0},
           {"no link at all", "no link at all", 0},
       }) {
    EXPECT_EQ(LinkCleaner::clean(link), cleaned) << link;
    EXPECT_EQ(LinkCleaner::trackingCount(link), count) << link;
  }
}

TEST(LinkCleanerTest, TellsTrackingNames) {
  for (const std::string_view name : {"UTM_Source", "utm_anything", "FBCLID", "srsltid", "_hsmi"}) {
    EXPECT_TRUE(LinkCleaner::isTracking(name)) << name;
  }
  // The prefix rule needs "utm_" at the start, underscore included, and other names must match
  // whole, so "fbclid2" is not tracking.
  for (const std::string_view name : {"utm", "xutm_source", "", "fbclid2"}) {
    EXPECT_FALSE(LinkCleaner::isTracking(name)) << name;
  }
  EXPECT_EQ(LinkCleaner::names.front(), "utm_source");
  EXPECT_EQ(LinkCleaner::names.back(), "srsltid");
}

}  // namespace
}  // namespace crandle
