#ifndef TARVIK_RIMVALECORE_APPLIST_APP_LIST_H_
#define TARVIK_RIMVALECORE_APPLIST_APP_LIST_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CrandleKit/lists/list_selection.h"
#include "RimvaleCore/applist/app_row.h"
#include "RimvaleCore/bundles/app_source.h"
#include "RimvaleCore/files/item_path.h"
#include "base/date.h"
#include "base/enum_table.h"

namespace rimvale {

// The model behind the list of installed apps: every row, the user's choices (sort, group,
// search, Apple's apps, ignored apps), the running apps and the ticks. Values derived from them
// are computed on every read. Every change that can alter the shown rows runs `refresh()`, which
// keeps `ticks.rows` equal to the paths of `visible()`.
class AppList {
 public:
  // Days after which an app last opened and not running counts as not opened lately.
  static constexpr int kLately = 90;

  enum class Sort { name, size, lastOpened, lastUpdated };

  // Which rows show, before the search. Browser extensions show only under `ticked` and
  // `source(browserExtension)`.
  struct Group {
    enum class Kind { all, notOpenedLately, ticked, source, maker, copies };
    Kind kind = Kind::all;
    AppSource source = AppSource::other;  // for `source`
    std::string maker = {};               // a maker key, for `maker`

    static Group of(Kind kind) { return Group{.kind = kind}; }
    static Group ofSource(AppSource source) {
      return Group{.kind = Kind::source, .source = source};
    }
    static Group ofMaker(std::string key) {
      return Group{.kind = Kind::maker, .maker = std::move(key)};
    }
    friend bool operator==(const Group& a, const Group& b);
  };

  struct MakerCount {
    std::string id;    // the maker key of the rows counted
    std::string name;  // the maker's name to show
    std::size_t count;
    friend bool operator==(const MakerCount&, const MakerCount&) = default;
  };

  AppList(std::vector<AppRow> rows, base::Date now);

  const std::vector<AppRow>& rows() const { return rows_; }
  Sort sort() const { return sort_; }
  const Group& group() const { return group_; }
  const std::string& search() const { return search_; }
  bool showApple() const { return showApple_; }
  // Bundle ids hidden by the user, in lower case.
  const std::unordered_set<std::string>& ignored() const { return ignored_; }
  // Paths of the apps running now.
  const std::unordered_set<ItemPath>& open() const { return open_; }
  base::Date now() const { return now_; }
  // How many times `refresh()` has run.
  std::size_t refreshes() const { return refreshes_; }

  void setSort(Sort sort);
  void setGroup(Group group);
  void setSearch(std::string search);
  void setShowApple(bool show);
  void setIgnored(std::unordered_set<std::string> ignored);
  // Refreshes only when `open` differs from the set held.
  void setOpen(std::unordered_set<ItemPath> open);

  // Brings `ticks.rows` in line with the paths of `visible()`.
  void refresh();

  // The rows to show: grouped, searched and sorted.
  std::vector<AppRow> visible() const;
  const std::unordered_set<ItemPath>& ticked() const { return ticks.selected(); }
  // Every row, hidden ones included, whose path is ticked, in `rows` order.
  std::vector<AppRow> tickedRows() const;
  std::int64_t tickedTotal() const;
  // One entry per maker key of the unhidden rows, by name in the standard order.
  std::vector<MakerCount> makers() const;
  // The sources of the unhidden rows, in declaration order.
  std::vector<AppSource> sources() const;
  // The unhidden rows not opened lately: their count and summed size.
  std::size_t lateCount() const;
  std::int64_t lateTotal() const;

  // New rows; a new row without a size or last use keeps the old row's of its path, and the
  // ticks of paths no longer listed are dropped.
  void replace(std::vector<AppRow> rows);
  // Takes over the ticks of `other` on paths this list has; the focus stays this list's.
  void keepTicks(const AppList& other);
  // Change the first row of `path`; nothing changes (and nothing refreshes) without one.
  void setSize(std::int64_t size, const ItemPath& path);
  void setLastSeen(std::optional<LastSeen> seen, const ItemPath& path);
  void setLastOpened(std::optional<base::Date> opened, const ItemPath& path);
  // Flips the tick of `path`, shown or not (a path without a row never becomes ticked).
  void toggleTick(const ItemPath& path);
  void click(const ItemPath& path, bool shift, bool command);
  void tickAllShown(const std::function<bool(const ItemPath&)>& include);
  void clearTicks();

  // The tick selection; a view may assign it, which does not refresh.
  crandle::ListSelection<ItemPath> ticks{crandle::ListSelection<ItemPath>::Kind::ticks};

 private:
  std::vector<const AppRow*> unhiddenRows() const;
  bool isLate(const AppRow& row) const;
  bool inGroup(const AppRow& row, const std::vector<const AppRow*>& unhidden) const;
  void rebuildTicks(const std::unordered_set<ItemPath>& keep);
  AppRow* firstRowAt(const ItemPath& path);

  std::vector<AppRow> rows_;
  Sort sort_ = Sort::name;
  Group group_;
  std::string search_;
  bool showApple_ = false;
  std::unordered_set<std::string> ignored_;
  std::unordered_set<ItemPath> open_;
  base::Date now_;
  std::size_t refreshes_ = 0;
};

}  // namespace rimvale

// The raw texts of the sort orders are their case names.
template <>
struct base::EnumTable<rimvale::AppList::Sort> {
  using Sort = rimvale::AppList::Sort;
  static constexpr std::array entries{
      std::pair{Sort::name, std::string_view("name")},
      std::pair{Sort::size, std::string_view("size")},
      std::pair{Sort::lastOpened, std::string_view("lastOpened")},
      std::pair{Sort::lastUpdated, std::string_view("lastUpdated")}};
};

#endif  // TARVIK_RIMVALECORE_APPLIST_APP_LIST_H_
