/*
 * Derives lists of names and owned groups from an app's identity, and compares, hashes and
 * converts the identity to and from JSON. Equality, hash, encoding and decoding each spell out the
 * fields by hand, so a new field has to be added to all four. Texts count as equal when they are
 * canonically equivalent, whatever their bytes, and the hash has to follow the same rule. `names`
 * relies on `sortAscending` for its final order, whereas `groups` keeps the order of the
 * signature.
 */
#include "RimvaleCore/bundles/app_identity.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/canonical_text.h"
#include "base/hash.h"
#include "base/text.h"

namespace rimvale {
// Sorts by composed form but returns the original spellings. Without the key, an "é" written as
// "e" and a combining accent would sort before "f", and the single-character "é" after "z"; with
// it both come after "z".
void sortAscending(std::vector<std::string>& texts) {
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(texts.size());
  // `std::move` is only a cast here: the text is emptied when the pair is built, after `nfc` has
  // read it.
  for (auto& text : texts) keyed.emplace_back(base::nfc(text), std::move(text));
  // Texts with the same key fall back to comparing their own bytes, so the result does not depend
  // on the input order.
  std::ranges::sort(keyed);
  texts.clear();
  for (auto& [key, text] : keyed) texts.push_back(std::move(text));
}

std::vector<std::string> AppIdentity::names() const {
  std::set<std::string> distinct;
  for (const auto* text : {&displayName, &executable}) {
    // An optional that is present but empty adds no name.
    if (*text && !(*text)->empty()) distinct.insert(**text);
  }
  if (!name.empty()) distinct.insert(name);
  // The set orders by raw bytes and removes only byte-equal duplicates, so the list is sorted
  // again and two spellings of one text can both remain.
  std::vector<std::string> result(distinct.begin(), distinct.end());
  sortAscending(result);
  return result;
}

std::vector<std::string> AppIdentity::groups() const {
  if (signature.state != SignatureFacts::State::signed_ || !signature.teamID) return {};
  // Held in lower case to match `lower` below; the bundle's own identifier and the nested ones
  // count alike.
  std::set<std::string> owned{"group." + base::lowercased(bundleID)};
  for (const auto& nested : nestedIDs) owned.insert("group." + base::lowercased(nested));
  // The dot ends the team id, so team "AB12" does not match a group "AB123.shared".
  const std::string teamPrefix = *signature.teamID + ".";
  std::vector<std::string> result;
  for (const auto& group : signature.groups) {
    const std::string lower = base::lowercased(group);
    // Tested before the ownership rules, so it overrules even a matching team prefix, and it looks
    // anywhere in the text.
    if (lower.find("com.apple") != std::string::npos) continue;
    // The "group." prefix must be in lower case, but the rest matches in any case: for the bundle
    // "com.example.app", "group.COM.Example.App" is owned and "Group.com.example.app" is not. For
    // an App Store app the prefix alone is enough.
    const bool ownedGroup =
        group.starts_with("group.") && (source == AppSource::appStore || owned.contains(lower));
    if (group.starts_with(teamPrefix) || ownedGroup) result.push_back(group);
  }
  return result;
}

// The path, signature, source, owner flag, date and web app use their own equality; the other
// fields go through `sameText`.
bool operator==(const AppIdentity& a, const AppIdentity& b) {
  return a.path == b.path && base::sameText(a.bundleID, b.bundleID) &&
         base::sameText(a.name, b.name) && base::sameText(a.displayName, b.displayName) &&
         base::sameText(a.executable, b.executable) && base::sameText(a.version, b.version) &&
         base::sameText(a.build, b.build) && a.signature == b.signature &&
         base::sameText(a.nestedIDs, b.nestedIDs) && base::sameText(a.helperTools, b.helperTools) &&
         base::sameText(a.systemExtensions, b.systemExtensions) && a.source == b.source &&
         base::sameText(a.architectures, b.architectures) && a.ownedByRoot == b.ownedByRoot &&
         a.modified == b.modified && base::sameText(a.feedURL, b.feedURL) &&
         base::sameText(a.minimumSystem, b.minimumSystem) &&
         base::sameText(a.copyright, b.copyright) && base::sameText(a.edKey, b.edKey) &&
         a.webApp == b.webApp;
}

}  // namespace rimvale

using rimvale::AppIdentity;

// Texts go through `hashText` rather than `hashCombine`, because two identities that are equal
// with different bytes must still give one hash.
std::size_t std::hash<AppIdentity>::operator()(const AppIdentity& app) const {
  std::size_t seed = app.path.hash();
  base::hashText(seed, app.bundleID);
  base::hashText(seed, app.name);
  for (const auto* text : {&app.displayName, &app.executable, &app.version, &app.build})
    base::hashText(seed, *text);
  base::hashCombine(seed, app.signature);
  for (const auto* list : {&app.nestedIDs, &app.helperTools, &app.systemExtensions})
    base::hashText(seed, *list);
  // The source is hashed by its text, so reordering the enumerators does not affect it.
  base::hashCombine(seed, base::rawText(app.source));
  base::hashText(seed, app.architectures);
  base::hashCombine(seed, app.ownedByRoot);
  base::hashCombine(seed, app.modified);
  for (const auto* text : {&app.feedURL, &app.minimumSystem, &app.copyright, &app.edKey})
    base::hashText(seed, *text);
  // The presence flag goes in first, so an absent web app also leaves its mark on the seed.
  base::hashCombine(seed, app.webApp.has_value());
  if (app.webApp) base::hashCombine(seed, *app.webApp);
  return seed;
}

base::Json base::JsonCoding<AppIdentity>::encode(const AppIdentity& app) {
  return JsonObjectWriter()
      .field("path", app.path)
      .field("bundleID", app.bundleID)
      .field("name", app.name)
      .field("displayName", app.displayName)
      .field("executable", app.executable)
      .field("version", app.version)
      .field("build", app.build)
      .field("signature", app.signature)
      .field("nestedIDs", app.nestedIDs)
      .field("helperTools", app.helperTools)
      .field("systemExtensions", app.systemExtensions)
      .field("source", app.source)
      .field("architectures", app.architectures)
      .field("ownedByRoot", app.ownedByRoot)
      .field("modified", app.modified)
      .field("feedURL", app.feedURL)
      .field("minimumSystem", app.minimumSystem)
      .field("copyright", app.copyright)
      .field("edKey", app.edKey)
      .field("webApp", app.webApp)
      .take();
}

AppIdentity base::JsonCoding<AppIdentity>::decode(const Json& json) {
  using Texts = std::vector<std::string>;
  const JsonObjectReader reader(json);
  // Designated initializers have to follow the order in which the struct declares its fields. The
  // keys must equal those in `encode`; a misspelled optional one would read back as absent.
  return AppIdentity{.path = reader.required<rimvale::ItemPath>("path"),
                     .bundleID = reader.required<std::string>("bundleID"),
                     .name = reader.required<std::string>("name"),
                     .displayName = reader.optional<std::string>("displayName"),
                     .executable = reader.optional<std::string>("executable"),
                     .version = reader.optional<std::string>("version"),
                     .build = reader.optional<std::string>("build"),
                     .signature = reader.required<rimvale::SignatureFacts>("signature"),
                     .nestedIDs = reader.required<Texts>("nestedIDs"),
                     .helperTools = reader.required<Texts>("helperTools"),
                     .systemExtensions = reader.required<Texts>("systemExtensions"),
                     .source = reader.required<rimvale::AppSource>("source"),
                     .architectures = reader.required<Texts>("architectures"),
                     .ownedByRoot = reader.required<bool>("ownedByRoot"),
                     .modified = reader.required<base::Date>("modified"),
                     .feedURL = reader.optional<std::string>("feedURL"),
                     .minimumSystem = reader.optional<std::string>("minimumSystem"),
                     .copyright = reader.optional<std::string>("copyright"),
                     .edKey = reader.optional<std::string>("edKey"),
                     .webApp = reader.optional<rimvale::WebApp>("webApp")};
}
