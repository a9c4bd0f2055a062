// Feeds arbitrary bytes to the privacy database parser as a SQLite database. Every input must
// be answered, read or of an unknown layout, without a crash, a hang or a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "mac-adapters/access/grant_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::Bytes bytes(data, data + size);
  const tarvik::GrantCoverage coverage =
      tarvik::parseGrants(bytes, tarvik::GrantScope::thisAccount);
  if (coverage.state != tarvik::GrantCoverage::Case::read &&
      coverage.state != tarvik::GrantCoverage::Case::unknownLayout) {
    std::abort();
  }
  for (const tarvik::Grant& grant : coverage.grants()) {
    if (grant.scope != tarvik::GrantScope::thisAccount) std::abort();
  }
  return 0;
}
