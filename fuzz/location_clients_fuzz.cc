// Feeds arbitrary bytes to the reader of the location-services client list. Every list must be
// answered, read or of an unknown layout, without a crash or a sanitizer report, and every grant
// read must be a location grant.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TarvikCore/access/location_clients.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::Bytes bytes(data, data + size);
  const tarvik::GrantCoverage coverage = tarvik::readLocationClients(bytes);
  if (coverage.state != tarvik::GrantCoverage::Case::read &&
      coverage.state != tarvik::GrantCoverage::Case::unknownLayout) {
    std::abort();
  }
  for (const tarvik::Grant& grant : coverage.grants()) {
    if (grant.kind != tarvik::AccessKind::location) std::abort();
  }
  return 0;
}
