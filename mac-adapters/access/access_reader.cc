/*
 * Turns the three privacy stores into one GrantRead stamped with the caller's time. readStore
 * fetches a store and hands its bytes to the parser passed in, while coverageWithoutBytes
 * translates the other states into a coverage. A store that gives no bytes therefore leaves the
 * other two readings unaffected.
 */
#include "mac-adapters/access/access_reader.h"

#include "TarvikCore/access/location_clients.h"
#include "mac-adapters/access/grant_parser.h"

namespace tarvik {
namespace {

using Got = PrivacyFiles::Got;

// The coverage of a store that gave no bytes.
GrantCoverage coverageWithoutBytes(Got::Case state) {
  switch (state) {
    case Got::Case::refused:
      return GrantCoverage::of(GrantCoverage::Case::refused);
    case Got::Case::link:
      return GrantCoverage::of(GrantCoverage::Case::link);
    case Got::Case::locked:
      return GrantCoverage::of(GrantCoverage::Case::locked);
    case Got::Case::noFullDiskAccess:
      return GrantCoverage::of(GrantCoverage::Case::noFullDiskAccess);
    // readStore handles bytes before calling here, so in practice this answer stands for off.
    case Got::Case::bytes:
    case Got::Case::off:
      break;
  }
  return GrantCoverage::of(GrantCoverage::Case::off);
}

// `reading` must return a GrantCoverage and is called only when the state is bytes, so a parser
// never sees the data of a failed fetch.
template <class Reading>
GrantCoverage readStore(const PrivacyFiles& files, PrivacyFiles::File file, Reading reading) {
  const Got got = files.get(file);
  if (got.state != Got::Case::bytes) return coverageWithoutBytes(got.state);
  return reading(got.data);
}

}  // namespace

GrantRead readAccess(const PrivacyFiles& files, base::Date at) {
  // The scope is fixed here by the store asked for, because the database bytes are parsed the same
  // way for both.
  GrantCoverage macWide = readStore(files, PrivacyFiles::File::macWide, [](const auto& bytes) {
    return parseGrants(bytes, GrantScope::everyAccount);
  });
  GrantCoverage account = readStore(files, PrivacyFiles::File::account, [](const auto& bytes) {
    return parseGrants(bytes, GrantScope::thisAccount);
  });
  GrantCoverage location = readStore(files, PrivacyFiles::File::location,
                                     [](const auto& bytes) { return readLocationClients(bytes); });
  return GrantRead{.at = at,
                   .macWide = std::move(macWide),
                   .account = std::move(account),
                   .location = std::move(location)};
}

}  // namespace tarvik
