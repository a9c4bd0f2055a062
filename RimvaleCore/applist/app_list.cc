/*
 * Derives what a list of apps shows from its rows, the user's choices and the ticks.
 * `unhiddenRows` is the base of the makers, sources and late figures; `visible` narrows it further
 * by group and search and sorts copies. Setters store a value and call `refresh`, which hands the
 * shown paths to `ticks`. Ticking refreshes as well, because the `ticked` group makes the shown
 * rows depend on it. Ticks may lie on rows that are not shown, so the ticked figures read `rows_`
 * rather than `visible`.
 */
#include "RimvaleCore/applist/app_list.h"

#include <algorithm>
#include <unordered_map>

#include "RimvaleCore/files/size_sum.h"
#include "base/standard_compare.h"
#include "base/text.h"

namespace rimvale {
namespace {

using GroupKind = AppList::Group::Kind;

bool isExtension(const AppRow& row) { return row.identity.source == AppSource::browserExtension; }

const std::string& titleOf(const AppRow& row) { return row.identity.shownName(); }

bool standardBefore(const AppRow& a, const AppRow& b) {
  return base::localizedStandardCompare(titleOf(a), titleOf(b)) < 0;
}

// Whether `query` (lower case, not empty) lies in one of the row's searched texts.
bool matchesSearch(const AppRow& row, const std::string& query) {
  const AppIdentity& app = row.identity;
  // A missing maker or team id becomes an empty text, which a non-empty query never matches.
  const std::string texts[] = {app.shownName(), app.name, app.bundleID, row.maker().value_or(""),
                               app.teamID().value_or("")};
  return std::ranges::any_of(texts, [&](const std::string& text) {
    return base::lowercased(text).find(query) != std::string::npos;
  });
}

std::int64_t sizeOf(const AppRow& row) { return row.size.value_or(0); }

}  // namespace

// Compares only the field that the kind uses, so two `all` groups are equal whatever source or
// maker they carry.
bool operator==(const AppList::Group& a, const AppList::Group& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == GroupKind::source) return a.source == b.source;
  if (a.kind == GroupKind::maker) return a.maker == b.maker;
  return true;
}

AppList::AppList(std::vector<AppRow> rows, base::Date now) : rows_(std::move(rows)), now_(now) {
  refresh();
}

void AppList::setSort(Sort sort) {
  sort_ = sort;
  refresh();
}

void AppList::setGroup(Group group) {
  group_ = std::move(group);
  refresh();
}

void AppList::setSearch(std::string search) {
  search_ = std::move(search);
  refresh();
}

void AppList::setShowApple(bool show) {
  showApple_ = show;
  refresh();
}

void AppList::setIgnored(std::unordered_set<std::string> ignored) {
  ignored_ = std::move(ignored);
  refresh();
}

void AppList::setOpen(std::unordered_set<ItemPath> open) {
  if (open == open_) return;
  open_ = std::move(open);
  refresh();
}

void AppList::refresh() {
  ++refreshes_;
  std::vector<ItemPath> paths;
  for (const AppRow& row : visible()) paths.push_back(row.id());
  // Compares order too, so a mere change of sort reaches `ticks`, while an unchanged list leaves
  // it alone.
  if (paths != ticks.rows()) ticks.update(std::move(paths));
}

// The pointers lead into `rows_` and last only until it is replaced.
std::vector<const AppRow*> AppList::unhiddenRows() const {
  std::vector<const AppRow*> unhidden;
  for (const AppRow& row : rows_) {
    if (!showApple_ && row.identity.isApple()) continue;
    if (ignored_.contains(base::lowercased(row.identity.bundleID))) continue;
    unhidden.push_back(&row);
  }
  return unhidden;
}

// A running app is not late whatever its record says, and neither is an app with no use on record.
bool AppList::isLate(const AppRow& row) const {
  return !open_.contains(row.id()) && row.lastSeen && row.lastSeen->notOpened(kLately, now_);
}

bool AppList::inGroup(const AppRow& row, const std::vector<const AppRow*>& unhidden) const {
  switch (group_.kind) {
    case GroupKind::all:
      return !isExtension(row);
    case GroupKind::notOpenedLately:
      return !isExtension(row) && isLate(row);
    case GroupKind::ticked:
      return ticks.selected().contains(row.id());
    case GroupKind::source:
      return row.identity.source == group_.source;
    case GroupKind::maker:
      return !isExtension(row) && row.makerKey() == group_.maker;
    // The count includes the row itself, so 2 means one other unhidden row with the same id,
    // letter case aside. A copy hidden by the user's choices does not count.
    case GroupKind::copies: {
      if (isExtension(row)) return false;
      const std::string id = base::lowercased(row.identity.bundleID);
      return std::ranges::count_if(unhidden, [&](const AppRow* other) {
               return base::lowercased(other->identity.bundleID) == id;
             }) >= 2;
    }
  }
  return false;
}

std::vector<AppRow> AppList::visible() const {
  const std::vector<const AppRow*> unhidden = unhiddenRows();
  // A search of blanks alone ends up empty and filters nothing.
  const std::string query = base::lowercased(base::trimmingWhitespace(search_));
  std::vector<AppRow> shown;
  for (const AppRow* row : unhidden) {
    if (!inGroup(*row, unhidden)) continue;
    if (!query.empty() && !matchesSearch(*row, query)) continue;
    shown.push_back(*row);
  }
  // The sorts are stable, so rows that tie on everything keep their order in `rows_`.
  switch (sort_) {
    case Sort::name:
      std::ranges::stable_sort(shown, standardBefore);
      break;
    case Sort::size:
      std::ranges::stable_sort(shown, [](const AppRow& a, const AppRow& b) {
        // -1 puts rows without a size after those of 0 bytes: sizes 5, none, 0 come out as 5, 0,
        // none.
        const std::int64_t left = a.size.value_or(-1), right = b.size.value_or(-1);
        if (left != right) return left > right;
        return base::nfc(titleOf(a)) < base::nfc(titleOf(b));
      });
      break;
    case Sort::lastOpened: {
      // Running apps take the furthest date and so lead the list, whatever their record; other
      // rows without a use have no key.
      const auto key = [this](const AppRow& row) -> std::optional<double> {
        if (open_.contains(row.id())) return base::Date::distantFuture().secondsSinceReference();
        if (row.lastSeen) return row.lastSeen->date.secondsSinceReference();
        return std::nullopt;
      };
      std::ranges::stable_sort(shown, [&](const AppRow& a, const AppRow& b) {
        const auto left = key(a), right = key(b);
        // A row with a key goes before one without, and a later date before an earlier. Equal
        // keys, as with two running apps, go by title.
        if (left != right) return left.has_value() && (!right || *left > *right);
        return standardBefore(a, b);
      });
      break;
    }
    case Sort::lastUpdated:
      std::ranges::stable_sort(shown, [](const AppRow& a, const AppRow& b) {
        const double left = a.identity.modified.secondsSinceReference();
        const double right = b.identity.modified.secondsSinceReference();
        if (left != right) return left > right;
        return standardBefore(a, b);
      });
      break;
  }
  return shown;
}

std::vector<AppRow> AppList::tickedRows() const {
  std::vector<AppRow> rows;
  for (const AppRow& row : rows_) {
    if (ticks.selected().contains(row.id())) rows.push_back(row);
  }
  return rows;
}

std::int64_t AppList::tickedTotal() const {
  std::int64_t total = 0;
  for (const AppRow& row : tickedRows()) total = addSize(total, sizeOf(row));
  return total;
}

std::vector<AppList::MakerCount> AppList::makers() const {
  std::vector<MakerCount> makers;
  std::unordered_map<std::string, std::size_t> at;
  for (const AppRow* row : unhiddenRows()) {
    std::string key = row->makerKey();
    if (key.empty()) continue;
    // `at` maps a key to its index in `makers`: keys A, B, A give indices 0, 1, 0 and counts 2 and
    // 1. The indices hold only until the sort below.
    const auto [found, added] = at.try_emplace(key, makers.size());
    if (added) makers.push_back({.id = key, .name = row->maker().value_or(key), .count = 0});
    ++makers[found->second].count;
  }
  std::ranges::stable_sort(makers, [](const MakerCount& a, const MakerCount& b) {
    return base::localizedStandardCompare(a.name, b.name) < 0;
  });
  return makers;
}

std::vector<AppSource> AppList::sources() const {
  const std::vector<const AppRow*> unhidden = unhiddenRows();
  std::vector<AppSource> sources;
  for (const AppSource source : base::allCases<AppSource>()) {
    if (std::ranges::any_of(unhidden,
                            [&](const AppRow* row) { return row->identity.source == source; })) {
      sources.push_back(source);
    }
  }
  return sources;
}

std::size_t AppList::lateCount() const {
  return std::ranges::count_if(unhiddenRows(), [this](const AppRow* row) { return isLate(*row); });
}

std::int64_t AppList::lateTotal() const {
  std::int64_t total = 0;
  for (const AppRow* row : unhiddenRows()) {
    if (isLate(*row)) total = addSize(total, sizeOf(*row));
  }
  return total;
}

// Builds a fresh selection by giving it the kept paths as its rows, ticking them all, then
// swapping in the shown rows. This relies on `update` keeping the ticks of paths that leave its
// rows. With rows A, B, C, only B shown and `keep` of A, C, X, the ticks end as A and C; X has no
// row and drops out.
void AppList::rebuildTicks(const std::unordered_set<ItemPath>& keep) {
  crandle::ListSelection<ItemPath> rebuilt(crandle::ListSelection<ItemPath>::Kind::ticks);
  std::vector<ItemPath> kept;
  for (const AppRow& row : rows_) {
    if (keep.contains(row.id())) kept.push_back(row.id());
  }
  rebuilt.update(std::move(kept));
  rebuilt.selectAll([](const ItemPath&) { return true; });
  std::vector<ItemPath> shown;
  for (const AppRow& row : visible()) shown.push_back(row.id());
  rebuilt.update(std::move(shown));
  if (ticks.current()) rebuilt.set(*ticks.current());
  // Assigned last: `keep` may refer to the set inside `ticks`, and `visible` reads the old ticks
  // in the `ticked` group.
  ticks = std::move(rebuilt);
}

void AppList::replace(std::vector<AppRow> rows) {
  std::unordered_map<ItemPath, const AppRow*> old;
  // With duplicate paths the first row wins, the same one `firstRowAt` finds. The pointers lead
  // into `rows_`, so the copying must end before it is assigned.
  for (const AppRow& row : rows_) old.try_emplace(row.id(), &row);
  for (AppRow& row : rows) {
    const auto found = old.find(row.id());
    if (found == old.end()) continue;
    if (!row.size) row.size = found->second->size;
    if (!row.lastSeen) row.lastSeen = found->second->lastSeen;
  }
  rows_ = std::move(rows);
  refresh();
  rebuildTicks(ticks.selected());
}

void AppList::keepTicks(const AppList& other) { rebuildTicks(other.ticks.selected()); }

AppRow* AppList::firstRowAt(const ItemPath& path) {
  const auto found = std::ranges::find(rows_, path, &AppRow::id);
  return found == rows_.end() ? nullptr : &*found;
}

void AppList::setSize(std::int64_t size, const ItemPath& path) {
  AppRow* row = firstRowAt(path);
  if (row == nullptr) return;
  row->size = size;
  refresh();
}

void AppList::setLastSeen(std::optional<LastSeen> seen, const ItemPath& path) {
  AppRow* row = firstRowAt(path);
  if (row == nullptr) return;
  row->lastSeen = seen;
  refresh();
}

void AppList::setLastOpened(std::optional<base::Date> opened, const ItemPath& path) {
  std::optional<LastSeen> seen;
  if (opened) seen = LastSeen{.kind = LastSeen::Kind::opened, .date = *opened};
  // Without a date `seen` is empty, which clears the row's last use.
  setLastSeen(seen, path);
}

// A shown path is toggled in place. A path that is not among the rows of `ticks` is flipped in a
// copy of the ticked set, from which `rebuildTicks` makes a new selection.
void AppList::toggleTick(const ItemPath& path) {
  if (std::ranges::find(ticks.rows(), path) != ticks.rows().end()) {
    ticks.toggle(path);
  } else {
    std::unordered_set<ItemPath> flipped = ticks.selected();
    if (!flipped.erase(path)) flipped.insert(path);
    rebuildTicks(flipped);
  }
  refresh();
}

void AppList::click(const ItemPath& path, bool shift, bool command) {
  ticks.click(path, shift, command);
  // Under the `ticked` group an unticked row has to leave the list.
  refresh();
}

void AppList::tickAllShown(const std::function<bool(const ItemPath&)>& include) {
  ticks.selectAll(include);
  refresh();
}

void AppList::clearTicks() {
  ticks.selectNone();
  refresh();
}

}  // namespace rimvale
