#ifndef TARVIK_FUZZ_JSON_ROUND_TRIP_H_
#define TARVIK_FUZZ_JSON_ROUND_TRIP_H_

// The check the fuzz targets share for records with a JSON form.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace fuzzing {

// Decodes `bytes` as a `Record`; one that decodes must decode again, equal, from its compact
// JSON text. Aborts otherwise.
template <class Record>
void checkJsonRoundTrip(std::string_view bytes) {
  const std::optional<Record> record = base::parseJsonAs<Record>(bytes);
  if (!record) return;
  const std::string text = base::compactJson(base::toJson(*record));
  if (base::parseJsonAs<Record>(text) != record) std::abort();
}

}  // namespace fuzzing

#endif  // TARVIK_FUZZ_JSON_ROUND_TRIP_H_
