// Feeds arbitrary bytes to the reader of every JSON file the application keeps: its settings,
// the startup snapshot, the sealed trusted list, the last scan's summary, the activity log, the
// use log and the record beside each held file. Whatever one of them reads must come back unchanged
// through its writer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "RimvaleCore/files/roots.h"
#include "Tarvik/model/json_file_text.h"
#include "Tarvik/model/last_scan_file.h"
#include "TarvikCore/access/use_log.h"
#include "TarvikCore/app/tarvik_settings.h"
#include "TarvikCore/holding/held_item.h"
#include "TarvikCore/log/log_entry.h"
#include "TarvikCore/startup/startup_snapshot.h"
#include "TarvikCore/trust/trust_key.h"
#include "TarvikCore/trust/trust_list.h"
#include "base/json.h"
#include "fuzz/json_round_trip.h"

namespace {

using namespace tarvik;

// Settings that read but that `jsonFileText` gives no text for are passed over. Only a text that
// was produced has to read back equal.
void readSettings(std::string_view text) {
  const auto settings = base::parseJsonAs<TarvikSettings>(text);
  if (!settings) return;
  const auto saved = jsonFileText(base::toJson(*settings));
  if (saved && base::parseJsonAs<TarvikSettings>(*saved) != settings) std::abort();
}

// Reads both times through `StartupSnapshot::read` instead of `parseJsonAs`, so whatever that
// reader accepts or refuses is what gets tested.
void readSnapshot(std::string_view text) {
  const auto snapshot = StartupSnapshot::read(text);
  if (!snapshot) return;
  const auto saved = jsonFileText(base::toJson(*snapshot));
  if (saved && StartupSnapshot::read(*saved) != snapshot) std::abort();
}

void readTrustList(const base::Bytes& bytes) {
  // The seed writer in fuzz/mac_seeds.cc seals its list with these same key bytes. Change both
  // together, or the `trusted` seed no longer opens and stops at the null check below.
  static const TrustKey key = *TrustKey::fromBytes(base::Bytes(TrustKey::kSize, 0x5A));
  const auto opened = TrustList::open(bytes, key);
  const auto* list = std::get_if<TrustList>(&opened);
  if (list == nullptr) return;
  const auto sealed = list->sealed(key);
  if (!sealed) return;
  const auto again = TrustList::open(*sealed, key);
  // The alternative is checked first because `std::get` would throw on a variant that holds
  // something else.
  if (!std::holds_alternative<TrustList>(again) || std::get<TrustList>(again) != *list) {
    std::abort();
  }
}

// Stricter than the settings and snapshot checks: a scan that was restored but yields no text
// aborts too.
void readLastScan(std::string_view text) {
  static const rimvale::Roots roots = rimvale::Roots::live("/Users/ann", "/var/folders/zz/T", {});
  const auto scan = restoredLastScan(text, roots);
  if (!scan) return;
  const auto saved = lastScanText(*scan);
  if (!saved || restoredLastScan(*saved, roots) != scan) std::abort();
}

// `decodeAll` returns a plain vector, so there is no refusal to leave on. Every input goes through
// the round trip, even one that decodes to no entries.
void readActivityLog(const base::Bytes& bytes) {
  const std::vector<LogEntry> log = LogEntry::decodeAll(bytes);
  if (LogEntry::decodeAll(LogEntry::encodeAll(log)) != log) std::abort();
}

void readUseLog(const base::Bytes& bytes) {
  const UseLog log = UseLog::load(bytes);
  if (UseLog::load(log.encode()) != log) std::abort();
}

}  // namespace

// Each reader gets the whole input, with no byte set aside to choose one, so a kept file can serve
// as a seed exactly as it was written.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const base::Bytes bytes(data, data + size);
  readSettings(text);
  readSnapshot(text);
  readTrustList(bytes);
  readLastScan(text);
  readActivityLog(bytes);
  readUseLog(bytes);
  fuzzing::checkJsonRoundTrip<HeldItem>(text);
  return 0;
}
