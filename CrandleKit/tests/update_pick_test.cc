// The update pick over a numeric dotted comparison of versions.

#include "CrandleKit/updates/update_pick.h"

#include <gtest/gtest.h>

#include <charconv>

namespace crandle {
namespace {

// "1.10" after "1.9"; missing parts count as 0.
std::weak_ordering dotted(std::string_view a, std::string_view b) {
  // Cuts one number and the dot after it off the front of the text it is given. At the end of the
  // text `part` keeps its 0, which is how a missing part comes to count as zero.
  auto next = [](std::string_view& text) {
    long part = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), part);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (!text.empty() && text.front() == '.') text.remove_prefix(1);
    return part;
  };
  // Runs until both texts are used up, so a longer version can still win: "1.2" against "1.2.1"
  // ends at 0 < 1. With "1.10" and "1.9" the first parts are equal and then 10 > 9 decides.
  while (!a.empty() || !b.empty()) {
    const long left = next(a), right = next(b);
    if (left != right) return left < right ? std::weak_ordering::less : std::weak_ordering::greater;
  }
  return std::weak_ordering::equivalent;
}

AppcastEntry entry(std::string version, std::string shown = "") {
  return AppcastEntry{.version = std::move(version), .displayVersion = std::move(shown)};
}

TEST(UpdatePickTest, NothingNewerWithoutNewerEntries) {
  // No entries, the same version and "1.2.0", which compares equal to "1.2", all count as nothing
  // newer.
  for (const auto& entries : std::vector<std::vector<AppcastEntry>>{
           {}, {entry("1.2")}, {entry("1.0"), entry("1.2.0"), entry("0.9")}}) {
    EXPECT_EQ(UpdateRules::pick(entries, "1.2", dotted), UpdatePick::nothingNewer());
  }
}

TEST(UpdatePickTest, OffersTheNewestFirstListed) {
  // "1.3" and "1.3.0" compare equal, so the later one must not replace the earlier.
  EXPECT_EQ(UpdateRules::pick({entry("1.3", "first"), entry("1.3.0", "second")}, "1.2", dotted),
            UpdatePick::offer(entry("1.3", "first")));
  EXPECT_EQ(UpdateRules::pick({entry("1.3"), entry("1.9"), entry("1.10")}, "1.2", dotted),
            UpdatePick::offer(entry("1.10")));
  // The newest comes first here, so a pick that simply took the last newer entry would wrongly
  // offer 1.5.
  EXPECT_EQ(UpdateRules::pick({entry("2.0"), entry("1.0"), entry("1.5")}, "1.2", dotted),
            UpdatePick::offer(entry("2.0")));
}

TEST(UpdatePickTest, CarriesTheOtherFieldsUnchanged) {
  // Each field beyond the version has a value of its own, so the comparison of whole entries
  // notices one that is lost on the way.
  const AppcastEntry newer{.version = "3",
                           .displayVersion = "3.0 (final)",
                           .day = ReleaseDay{19000},
                           .download = "https://x.test/Tarvik-3.zip"};
  const UpdatePick pick = UpdateRules::pick({entry("1"), newer}, "2", dotted);
  ASSERT_FALSE(pick.isNothingNewer());
  EXPECT_EQ(pick.offered, newer);
}

}  // namespace
}  // namespace crandle
