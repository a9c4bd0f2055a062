/*
 * Turns the bytes of an Info.plist into lines for the log, in two stages. If there are no bytes,
 * or they hold no dictionary, one line says so and nothing else is checked. Otherwise the entries
 * are tested for their type first and the two public keys for their content after that, so the
 * lines come out in the order of the two tables.
 */
#include "Tarvik/app/info_plist_check.h"

#include <array>
#include <string_view>

#include "CrandleKit/config/owner_config.h"
#include "base/base64.h"
#include "base/ed25519.h"
#include "base/plist.h"

namespace tarvik {
namespace {

using crandle::OwnerConfig;

// The entries the program reads, all of them texts.
constexpr std::array<std::string_view, 15> kTextKeys = {"CFBundleDisplayName",
                                                        "CFBundleName",
                                                        "CFBundleIdentifier",
                                                        "CFBundleShortVersionString",
                                                        "CFBundleVersion",
                                                        "KRVaskelName",
                                                        "KRSupportEmail",
                                                        "KRSiteURL",
                                                        "KRVaskelAppsURL",
                                                        "KRQuodlaneURL",
                                                        "KRReleaseDate",
                                                        "TarvikRulesURL",
                                                        "TarvikRulesKey",
                                                        OwnerConfig::kUpdateFeedURLKey,
                                                        OwnerConfig::kUpdatePublicKeyKey};

// Pairs a key entry with the end of its log line, so a further public key needs only one more row
// in kPublicKeys.
struct KeyEntry {
  std::string_view key;
  std::string_view without;  // what stays off while the key is unusable
};
constexpr std::array<KeyEntry, 2> kPublicKeys = {
    KeyEntry{"TarvikRulesKey", "new rules are not fetched"},
    KeyEntry{OwnerConfig::kUpdatePublicKeyKey, "updates are not checked"}};

// Both steps must succeed: the text has to decode, and the decoded bytes have to be accepted as a
// raw key. Padded Base64 of 32 bytes is 44 characters long.
bool isPublicKey(const std::string& text) {
  const std::optional<base::Bytes> raw = base::fromBase64(text);
  return raw && base::Ed25519PublicKey::fromRaw(*raw);
}

}  // namespace

std::vector<std::string> infoPlistProblems(const std::optional<base::Bytes>& info) {
  if (!info)
    return {"no readable Info.plist in the resource folder; the program runs with its defaults"};
  const std::optional<base::PlistValue> plist = base::parsePlist(*info);
  const base::PlistDictionary* entries = plist ? plist->dictionary() : nullptr;
  if (!entries) {
    return {
        "the Info.plist is no property list holding a dictionary; the program runs with its "
        "defaults"};
  }
  std::vector<std::string> problems;
  for (const std::string_view key : kTextKeys) {
    const auto found = entries->find(std::string(key));
    // An absent entry is no problem; only one that is present with another type is. A
    // CFBundleVersion stored as the integer 7 gets a line here.
    if (found != entries->end() && !found->second.string()) {
      problems.push_back("the Info.plist's " + std::string(key) + " is not a text; it is left out");
    }
  }
  const OwnerConfig config(*entries);
  for (const KeyEntry& entry : kPublicKeys) {
    // Read through OwnerConfig, so the check sees the value as the owner configuration gives it.
    // An entry without a value there is skipped, which keeps a key of the wrong type to the one
    // line from the loop above.
    const std::optional<std::string> text = config.value(entry.key);
    if (text && !isPublicKey(*text)) {
      problems.push_back("the Info.plist's " + std::string(entry.key) +
                         " is not the Base64 of a 32-byte public key; " +
                         std::string(entry.without));
    }
  }
  return problems;
}

}  // namespace tarvik
