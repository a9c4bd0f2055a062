/*
 * Turns the location client list into grants in one pass: parse, check that the top level is a
 * dictionary, then keep each entry that has both a Boolean answer and a client. The top-level keys
 * are not used; the client comes from the entry itself. An empty dictionary counts as read, with
 * no grants.
 */
#include "TarvikCore/access/location_clients.h"

#include <optional>

#include "base/plist.h"

namespace tarvik {
namespace {

std::optional<GrantClient> locationClient(const base::PlistDictionary& entry) {
  if (auto id = entry.find("BundleId"); id != entry.end() && id->second.string()) {
    return GrantClient::bundleID(*id->second.string());
  }
  // Reached also when BundleId is present but holds no text.
  if (auto path = entry.find("BundlePath"); path != entry.end() && path->second.string()) {
    return GrantClient::path(rimvale::ItemPath(*path->second.string()));
  }
  return std::nullopt;
}

}  // namespace

GrantCoverage readLocationClients(const base::Bytes& bytes) {
  const std::optional<base::PlistValue> list = base::parsePlist(bytes);
  const base::PlistDictionary* top = list ? list->dictionary() : nullptr;
  if (top == nullptr) return GrantCoverage::of(GrantCoverage::Case::unknownLayout);
  std::vector<Grant> grants;
  for (const auto& [key, value] : *top) {
    const base::PlistDictionary* entry = value.dictionary();
    if (entry == nullptr) continue;
    const auto authorized = entry->find("Authorized");
    // Tests that a Boolean is there, not that it is true; a stored false goes on and becomes
    // notAllowed.
    if (authorized == entry->end() || !authorized->second.boolean()) continue;
    std::optional<GrantClient> client = locationClient(*entry);
    if (!client) continue;
    grants.push_back(Grant{
        .kind = AccessKind::location,
        .everyFile = false,
        .client = std::move(*client),
        .answer = *authorized->second.boolean() ? GrantAnswer::allowed : GrantAnswer::notAllowed,
        .setBy = GrantSetBy::notSaid,
        .changed = std::nullopt,
        .target = std::nullopt,
        .requirement = std::nullopt,
        .scope = GrantScope::everyAccount,
    });
  }
  return GrantCoverage::read(std::move(grants), {});
}

}  // namespace tarvik
