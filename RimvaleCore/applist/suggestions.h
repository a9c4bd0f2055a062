#ifndef TARVIK_RIMVALECORE_APPLIST_SUGGESTIONS_H_
#define TARVIK_RIMVALECORE_APPLIST_SUGGESTIONS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "RimvaleCore/applist/app_row.h"
#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/leftovers/match.h"
#include "base/date.h"
#include "base/enum_table.h"

namespace rimvale {

enum class SuggestionKind { sureLeftovers, otherLeftovers, notOpened, largest, copies };

// One suggestion card; a list of cards holds each kind at most once.
struct Suggestion {
  SuggestionKind kind;
  std::vector<Match> leftovers = {};  // on the two leftover cards
  std::vector<AppRow> apps = {};      // on the three app cards
  std::unordered_set<ItemPath> olderCopies =
      {};                 // on `copies`: every copy but the newest of its app
  std::int64_t size = 0;  // bytes, summed without overflow

  SuggestionKind id() const { return kind; }
  friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

namespace Suggestions {

// The most apps the `largest` card holds.
inline constexpr std::size_t kLargestCount = 5;

// The cards, in kind order, empty ones left out: the sure and the other leftovers; the app
// bundles that `removable` accepts and that were opened 90 days or more before `now` and are
// not `running` (by bundle id), and the five largest of them; every app bundle installed more
// than once (any case of its bundle id), with all but its newest copy in `olderCopies`. Games
// and browser extensions are never suggested.
std::vector<Suggestion> make(const std::vector<Match>& sure, const std::vector<Match>& unsure,
                             const std::vector<AppRow>& rows,
                             const std::function<bool(const AppIdentity&)>& removable,
                             const std::unordered_set<std::string>& running, base::Date now);

// The size of the first `sureLeftovers` card, or 0.
std::int64_t tickedSize(const std::vector<Suggestion>& cards);

}  // namespace Suggestions
}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::SuggestionKind> {
  using Kind = rimvale::SuggestionKind;
  static constexpr std::array entries{
      std::pair{Kind::sureLeftovers, std::string_view("sureLeftovers")},
      std::pair{Kind::otherLeftovers, std::string_view("otherLeftovers")},
      std::pair{Kind::notOpened, std::string_view("notOpened")},
      std::pair{Kind::largest, std::string_view("largest")},
      std::pair{Kind::copies, std::string_view("copies")}};
};

// The five fields in order; the set of older copies independent of its order.
template <>
struct std::hash<rimvale::Suggestion> {
  std::size_t operator()(const rimvale::Suggestion& card) const;
};

#endif  // TARVIK_RIMVALECORE_APPLIST_SUGGESTIONS_H_
