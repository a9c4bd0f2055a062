/*
 * Builds a plain AppIdentity from a path and an identifier, so that a test spells out only the
 * fields it is about.
 */
#ifndef TARVIK_RIMVALECORE_TESTS_APP_FIXTURE_H_
#define TARVIK_RIMVALECORE_TESTS_APP_FIXTURE_H_

#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"

namespace rimvale::test_doubles {

// A signed, trusted app of another source, named after its bundle folder unless told.
inline AppIdentity appAt(const std::string& path, const std::string& id,
                         std::vector<std::string> nested = {},
                         std::optional<std::string> name = std::nullopt) {
  // Without a name, "/Applications/Tool.app" gives "Tool"; a name passed as empty text stays
  // empty. Optional fields not listed here, such as displayName, keep their defaults.
  return AppIdentity{
      .path = ItemPath(path),
      .bundleID = id,
      .name = name.value_or(std::string(deletingPathExtension(ItemPath(path).name()))),
      .signature = SignatureFacts{.state = SignatureFacts::State::signed_},
      .nestedIDs = std::move(nested),
      .helperTools = {},
      .systemExtensions = {},
      .source = AppSource::other,
      .architectures = {},
      .ownedByRoot = false,
      .modified = base::Date()};
}

}  // namespace rimvale::test_doubles

#endif  // TARVIK_RIMVALECORE_TESTS_APP_FIXTURE_H_
