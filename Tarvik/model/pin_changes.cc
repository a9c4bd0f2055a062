/*
 * Turns a list of entries into groups by changed file. The caller's `noticed` set is the only
 * memory between calls, so passing the same set again yields just the changes not keyed there yet.
 */
#include "Tarvik/model/pin_changes.h"

#include <algorithm>

namespace tarvik {

std::string pinChangeKey(const std::string& id, const rimvale::ItemPath& file,
                         std::optional<base::Date> at) {
  return id + "|" + file.string() + "|" + (at ? momentText(*at) : "0.0");
}

std::vector<PinChangeGroup> newPinChanges(const std::vector<StartupEntry>& entries,
                                          std::set<std::string>& noticed) {
  std::vector<PinChangeGroup> groups;
  for (const StartupEntry& entry : entries) {
    if (!entry.changedSinceTrusted()) continue;
    const PinState::Change& change = *entry.pinState->change;
    // The insert both tests and records: an entry with the same id, file and time is skipped from
    // then on, while a new time makes a new key.
    if (!noticed.insert(pinChangeKey(entry.id(), change.file, change.at)).second) continue;
    const auto group = std::ranges::find_if(
        groups, [&](const PinChangeGroup& each) { return each.file == change.file; });
    if (group != groups.end()) {
      group->ids.push_back(entry.id());
    } else {
      groups.push_back({.file = change.file, .at = change.at, .ids = {entry.id()}});
    }
  }
  return groups;
}

}  // namespace tarvik
