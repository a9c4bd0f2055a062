/*
 * Builds the text of the trusted card from the trust list and, when there is one, the latest
 * startup list. For each item trustedRows joins a name, the time of trusting and a state word into
 * one line, then sorts the finished rows. The state comes from matching the item's id against the
 * startup entries, so the result depends on the arguments alone.
 */
#include "Tarvik/screens/logic/trusted_card.h"

#include <algorithm>

#include "Tarvik/model/date_texts.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

// What the line names: the first program or script file, else the item.
std::string pinnedName(const TrustedItem& item) {
  const auto runs = std::ranges::find_if(item.files, [](const PinnedFile& file) {
    return file.role == PinFile::Role::program || file.role == PinFile::Role::script;
  });
  return runs == item.files.end() ? item.name : runs->path.name();
}

const std::string& stateWord(const TrustedItem& item, const std::optional<StartupList>& startup) {
  // The item's own gone mark wins, even if the startup list still has an entry with its id.
  if (item.goneSince) return Words::goneMark();
  if (!startup) return item.files.empty() ? Words::nothingWatchedMark() : Words::unchangedMark();
  const auto entry = std::ranges::find_if(
      startup->entries, [&](const StartupEntry& listed) { return listed.id() == item.id; });
  if (entry == startup->entries.end()) return Words::goneMark();
  // Tested before nothingPinned, so a recorded change is what the row reports.
  if (entry->pinState && entry->pinState->kind == PinState::Kind::changed) {
    return Words::changedMark();
  }
  if (entry->nothingPinned()) return Words::nothingWatchedMark();
  return Words::unchangedMark();
}

}  // namespace

std::vector<TrustedRow> trustedRows(const TrustList& trusted,
                                    const std::optional<StartupList>& startup) {
  std::vector<TrustedRow> rows;
  rows.reserve(trusted.items.size());
  for (const TrustedItem& item : trusted.items) {
    std::string line = Words::trustedRow(pinnedName(item), dateAndTimeText(item.trusted),
                                         stateWord(item, startup));
    if (item.movedFromIgnore) line += " " + Words::movedOverLabel() + ".";
    rows.push_back({item, std::move(line)});
  }
  // Sorts by the item's name, not the file name the line may start with: item "Backup" showing
  // "zed.sh" comes before item "Cleaner". Equal names keep the trust list's order.
  std::ranges::stable_sort(rows, {}, [](const TrustedRow& row) { return row.item.name; });
  return rows;
}

std::optional<std::string> trustedCountRow(std::int64_t items) {
  if (items < 2) return std::nullopt;
  return Words::trustedCount(items);
}

}  // namespace tarvik::screens
