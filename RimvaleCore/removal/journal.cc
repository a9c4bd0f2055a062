/*
 * Records what each removal moved and left behind, and stores it as JSON. A run is built with
 * make, can be extended with append, goes into the journal through add and is later replaced
 * through update, which finds it again by its id. The coding functions nest: the journal encodes
 * its runs and each run its entries and skips, so a decode error in one entry fails the whole
 * journal.
 */
#include "RimvaleCore/removal/journal.h"

#include <algorithm>

#include "base/base64.h"
#include "base/hash.h"

namespace rimvale {

// The random id is what update later matches on, so a run has to keep it through every change.
// putBack and dockTiles are left at their empty defaults.
JournalRun JournalRun::make(Purpose purpose, std::vector<std::string> appNames,
                            std::vector<std::string> appIDs, std::vector<JournalEntry> entries,
                            std::vector<Skip> skipped, base::Date date,
                            std::optional<std::vector<std::optional<std::string>>> appTeams) {
  return JournalRun{.id = base::UUID::random(),
                    .date = date,
                    .purpose = purpose,
                    .appNames = std::move(appNames),
                    .appIDs = std::move(appIDs),
                    .entries = std::move(entries),
                    .skipped = std::move(skipped),
                    .appTeams = std::move(appTeams)};
}

std::int64_t JournalRun::total() const {
  std::int64_t total = 0;
  for (const JournalEntry& entry : entries) total += entry.size;
  return total;
}

// Only the two lists grow; because the id stays, the extended run can still be passed to update.
void JournalRun::append(const JournalRun& other) {
  entries.insert(entries.end(), other.entries.begin(), other.entries.end());
  skipped.insert(skipped.end(), other.skipped.begin(), other.skipped.end());
}

void Journal::add(JournalRun run) {
  runs.insert(runs.begin(), std::move(run));
  // The insert at the front keeps the oldest run last, so cutting the tail drops the oldest: with
  // 50 runs held, the insert makes 51 and the last one goes.
  if (runs.size() > limit) runs.erase(runs.begin() + limit, runs.end());
}

void Journal::update(const JournalRun& run) {
  const auto found =
      std::ranges::find_if(runs, [&](const JournalRun& each) { return each.id == run.id; });
  // The run is overwritten whole and keeps its place in the list, so a late update does not make
  // an old run the newest; a run already dropped by the limit is not brought back.
  if (found != runs.end()) *found = run;
}

}  // namespace rimvale

std::size_t std::hash<rimvale::JournalEntry>::operator()(const rimvale::JournalEntry& entry) const {
  return base::hashAll(entry.original, entry.trashed, entry.owner, entry.mode, entry.size,
                       entry.fileID, std::string_view(base::rawText(entry.kind)), entry.viaHelper);
}

std::size_t std::hash<rimvale::Skip>::operator()(const rimvale::Skip& skip) const {
  std::size_t seed = base::hashAll(skip.path, std::string_view(base::rawText(skip.why)));
  base::hashOptional(seed, skip.detail);
  return seed;
}

namespace base {
namespace {

// Binary data as Base64 text.
struct DataCoding {
  static Json encode(const std::vector<Bytes>& blobs) {
    Json json = Json::array();
    for (const Bytes& blob : blobs) json.push_back(base64(blob));
    return json;
  }
  static std::vector<Bytes> decode(const Json& json) {
    std::vector<Bytes> blobs;
    // The list is first read as strings, so an element of another type fails before Base64 is
    // tried; one bad text throws and no partial list comes back.
    for (const std::string& text : JsonCoding<std::vector<std::string>>::decode(json)) {
      std::optional<Bytes> blob = fromBase64(text);
      if (!blob) throw DecodeError("not Base64");
      blobs.push_back(std::move(*blob));
    }
    return blobs;
  }
};

}  // namespace

Json JsonCoding<rimvale::JournalEntry>::encode(const rimvale::JournalEntry& entry) {
  return JsonObjectWriter()
      .field("original", entry.original)
      .field("trashed", entry.trashed)
      .field("owner", entry.owner)
      .field("mode", entry.mode)
      .field("size", entry.size)
      .field("fileID", entry.fileID)
      .field("kind", entry.kind)
      .field("viaHelper", entry.viaHelper)
      .take();
}

rimvale::JournalEntry JsonCoding<rimvale::JournalEntry>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return rimvale::JournalEntry{.original = reader.required<rimvale::ItemPath>("original"),
                               .trashed = reader.required<rimvale::ItemPath>("trashed"),
                               .owner = reader.required<std::uint32_t>("owner"),
                               .mode = reader.required<std::uint16_t>("mode"),
                               .size = reader.required<std::int64_t>("size"),
                               .fileID = reader.required<std::uint64_t>("fileID"),
                               .kind = reader.required<rimvale::Kind>("kind"),
                               .viaHelper = reader.required<bool>("viaHelper")};
}

Json JsonCoding<rimvale::Skip>::encode(const rimvale::Skip& skip) {
  return JsonObjectWriter()
      .field("path", skip.path)
      .field("why", skip.why)
      .field("detail", skip.detail)
      .take();
}

rimvale::Skip JsonCoding<rimvale::Skip>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return rimvale::Skip{.path = reader.required<rimvale::ItemPath>("path"),
                       .why = reader.required<rimvale::Skip::Why>("why"),
                       .detail = reader.optional<std::string>("detail")};
}

Json JsonCoding<rimvale::JournalRun>::encode(const rimvale::JournalRun& run) {
  JsonObjectWriter writer;
  writer.field("id", run.id)
      .field("date", run.date)
      .field("purpose", run.purpose)
      .field("appNames", run.appNames)
      .field("appIDs", run.appIDs)
      .field("entries", run.entries)
      .field("skipped", run.skipped)
      .field("putBack", run.putBack);
  Json json = writer.take();
  // dockTiles needs the Base64 form of DataCoding, so it is set on the finished object rather than
  // through the writer. A list without tiles is still written, as [], which keeps it distinct from
  // a run where the field was not set.
  if (run.dockTiles) json["dockTiles"] = DataCoding::encode(*run.dockTiles);
  if (run.appTeams) json["appTeams"] = toJson(*run.appTeams);
  return json;
}

rimvale::JournalRun JsonCoding<rimvale::JournalRun>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  rimvale::JournalRun run{
      .id = reader.required<UUID>("id"),
      .date = reader.required<Date>("date"),
      .purpose = reader.required<rimvale::Purpose>("purpose"),
      .appNames = reader.required<std::vector<std::string>>("appNames"),
      .appIDs = reader.required<std::vector<std::string>>("appIDs"),
      .entries = reader.required<std::vector<rimvale::JournalEntry>>("entries"),
      .skipped = reader.required<std::vector<rimvale::Skip>>("skipped"),
      .putBack = reader.optional<Date>("putBack"),
      .appTeams = reader.optional<std::vector<std::optional<std::string>>>("appTeams")};
  // A missing key and an explicit null both leave dockTiles empty; the pointer is tested first
  // because find gives nullptr for a missing key.
  if (const Json* tiles = reader.find("dockTiles"); tiles != nullptr && !tiles->is_null()) {
    try {
      run.dockTiles = DataCoding::decode(*tiles);
    } catch (const DecodeError& error) {
      // DataCoding is called past the reader here, so the key is added to the error by hand before
      // it goes on.
      throw error.behind("dockTiles");
    }
  }
  return run;
}

Json JsonCoding<rimvale::Journal>::encode(const rimvale::Journal& journal) {
  return JsonObjectWriter().field("runs", journal.runs).take();
}

rimvale::Journal JsonCoding<rimvale::Journal>::decode(const Json& json) {
  return rimvale::Journal{
      .runs = JsonObjectReader(json).required<std::vector<rimvale::JournalRun>>("runs")};
}

}  // namespace base
