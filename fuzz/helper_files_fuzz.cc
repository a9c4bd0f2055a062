// Feeds arbitrary bytes to the readers of the helper's own files: the record it keeps beside
// each held file and its configuration file. Whatever reads must come back unchanged from its
// JSON form.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TarvikCore/helper/root_held_record.h"
#include "fuzz/json_round_trip.h"
#include "platform/helper_registration/helper_config.h"

namespace {}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzzing::checkJsonRoundTrip<tarvik::RootHeldRecord>(bytes);
  fuzzing::checkJsonRoundTrip<platform::HelperConfig>(bytes);
  return 0;
}
