/*
 * Turns a snapshot into JSON and saved bytes back into a snapshot, and looks up when an id was
 * first seen. In read, the decoders at the end build the whole snapshot first, then entries whose
 * ids fail the path check are dropped. Ids are matched by canonical equivalence, so two Unicode
 * spellings of one id find the same entry.
 */
#include "TarvikCore/startup/startup_snapshot.h"

#include "TarvikCore/records/stored_path.h"
#include "base/hash.h"

namespace tarvik {

bool operator==(const StartupSnapshot::Entry& a, const StartupSnapshot::Entry& b) {
  return base::sameText(a.id, b.id) && base::sameText(a.name, b.name) &&
         base::sameText(a.runs, b.runs) && a.firstSeen == b.firstSeen &&
         base::sameText(a.content, b.content);
}

std::optional<base::Date> StartupSnapshot::firstSeen(std::string_view id) const {
  for (const Entry& entry : entries) {
    if (base::sameText(entry.id, id)) return entry.firstSeen;
  }
  return std::nullopt;
}

StartupSnapshot::FirstSeenMap StartupSnapshot::firstSeenByID() const {
  FirstSeenMap dates;
  // emplace leaves a key that is already there alone, so the first entry wins, as in firstSeen;
  // assigning would let the last one win.
  for (const Entry& entry : entries) dates.emplace(entry.id, entry.firstSeen);
  return dates;
}

std::optional<StartupSnapshot> StartupSnapshot::read(std::string_view fileBytes,
                                                     std::vector<std::string>* setAside) {
  auto snapshot = base::parseJsonAs<StartupSnapshot>(fileBytes);
  if (!snapshot) return std::nullopt;
  std::erase_if(snapshot->entries, [&](const Entry& entry) {
    if (staysOnTheMac(entry.id)) return false;
    // The id is copied out before its entry is erased, and added after whatever the caller's list
    // already holds.
    if (setAside) setAside->push_back(entry.id);
    return true;
  });
  return snapshot;
}

}  // namespace tarvik

using tarvik::StartupSnapshot;
using Entry = tarvik::StartupSnapshot::Entry;

std::size_t std::hash<Entry>::operator()(const Entry& entry) const {
  std::size_t seed = 0;
  base::hashText(seed, entry.id);
  base::hashText(seed, entry.name);
  base::hashText(seed, entry.runs);
  base::hashCombine(seed, entry.firstSeen);
  base::hashText(seed, entry.content);
  return seed;
}

base::Json base::JsonCoding<Entry>::encode(const Entry& entry) {
  return JsonObjectWriter()
      .field("id", entry.id)
      .field("name", entry.name)
      .field("runs", entry.runs)
      .field("firstSeen", entry.firstSeen)
      .field("content", entry.content)
      .take();
}

Entry base::JsonCoding<Entry>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  std::string id = reader.required<std::string>("id");
  // The fallback copies id, so this must come before id is moved from below.
  std::string name = reader.optional<std::string>("name").value_or(id);
  // Empty runs make Timeline::compare treat the item's runs as unchanged, so an entry saved
  // without them is not reported as changed.
  return Entry{.id = std::move(id),
               .name = std::move(name),
               .runs = reader.optional<std::string>("runs").value_or(""),
               .firstSeen = reader.optional<Date>("firstSeen").value_or(Date::distantPast()),
               .content = reader.optional<std::string>("content").value_or("")};
}

base::Json base::JsonCoding<StartupSnapshot>::encode(const StartupSnapshot& snapshot) {
  return JsonObjectWriter()
      .field("taken", snapshot.taken)
      .field("entries", snapshot.entries)
      .take();
}

StartupSnapshot base::JsonCoding<StartupSnapshot>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // An object with neither key, such as {}, gives an empty snapshot and not a failure;
  // Timeline::compare then reports each item as added, unlike at a first look.
  return StartupSnapshot{
      .taken = reader.optional<Date>("taken").value_or(Date::distantPast()),
      .entries = reader.optional<std::vector<Entry>>("entries").value_or(std::vector<Entry>{})};
}
