#include "RimvaleCore/bundles/app_identity.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/hash.h"
#include "base/text.h"

namespace rimvale {
namespace {

bool same(const std::string& a, const std::string& b) { return base::canonicallyEqual(a, b); }

bool same(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a && b ? same(*a, *b) : a.has_value() == b.has_value();
}

bool same(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return std::ranges::equal(a, b, [](const auto& x, const auto& y) { return same(x, y); });
}

void mix(std::size_t& seed, const std::string& text) { base::hashCombine(seed, base::nfc(text)); }

void mix(std::size_t& seed, const std::optional<std::string>& text) {
  base::hashCombine(seed, text.has_value());
  if (text) mix(seed, *text);
}

void mix(std::size_t& seed, const std::vector<std::string>& texts) {
  base::hashCombine(seed, texts.size());
  for (const auto& text : texts) mix(seed, text);
}

}  // namespace

void sortAscending(std::vector<std::string>& texts) {
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(texts.size());
  for (auto& text : texts) keyed.emplace_back(base::nfc(text), std::move(text));
  std::ranges::sort(keyed);
  texts.clear();
  for (auto& [key, text] : keyed) texts.push_back(std::move(text));
}

std::vector<std::string> AppIdentity::names() const {
  std::set<std::string> distinct;
  for (const auto* text : {&displayName, &executable}) {
    if (*text && !(*text)->empty()) distinct.insert(**text);
  }
  if (!name.empty()) distinct.insert(name);
  std::vector<std::string> result(distinct.begin(), distinct.end());
  sortAscending(result);
  return result;
}

std::vector<std::string> AppIdentity::groups() const {
  if (signature.state != SignatureFacts::State::signed_ || !signature.teamID) return {};
  std::set<std::string> owned{"group." + base::lowercased(bundleID)};
  for (const auto& nested : nestedIDs) owned.insert("group." + base::lowercased(nested));
  const std::string teamPrefix = *signature.teamID + ".";
  std::vector<std::string> result;
  for (const auto& group : signature.groups) {
    const std::string lower = base::lowercased(group);
    if (lower.find("com.apple") != std::string::npos) continue;
    const bool ownedGroup =
        group.starts_with("group.") && (source == AppSource::appStore || owned.contains(lower));
    if (group.starts_with(teamPrefix) || ownedGroup) result.push_back(group);
  }
  return result;
}

bool operator==(const AppIdentity& a, const AppIdentity& b) {
  return a.path == b.path && same(a.bundleID, b.bundleID) && same(a.name, b.name) &&
         same(a.displayName, b.displayName) && same(a.executable, b.executable) &&
         same(a.version, b.version) && same(a.build, b.build) && a.signature == b.signature &&
         same(a.nestedIDs, b.nestedIDs) && same(a.helperTools, b.helperTools) &&
         same(a.systemExtensions, b.systemExtensions) && a.source == b.source &&
         same(a.architectures, b.architectures) && a.ownedByRoot == b.ownedByRoot &&
         a.modified == b.modified && same(a.feedURL, b.feedURL) &&
         same(a.minimumSystem, b.minimumSystem) && same(a.copyright, b.copyright) &&
         same(a.edKey, b.edKey) && a.webApp == b.webApp;
}

}  // namespace rimvale

using rimvale::AppIdentity;

std::size_t std::hash<AppIdentity>::operator()(const AppIdentity& app) const {
  std::size_t seed = app.path.hash();
  rimvale::mix(seed, app.bundleID);
  rimvale::mix(seed, app.name);
  for (const auto* text : {&app.displayName, &app.executable, &app.version, &app.build})
    rimvale::mix(seed, *text);
  base::hashCombine(seed, app.signature);
  for (const auto* list : {&app.nestedIDs, &app.helperTools, &app.systemExtensions})
    rimvale::mix(seed, *list);
  base::hashCombine(seed, base::rawText(app.source));
  rimvale::mix(seed, app.architectures);
  base::hashCombine(seed, app.ownedByRoot);
  base::hashCombine(seed, app.modified);
  for (const auto* text : {&app.feedURL, &app.minimumSystem, &app.copyright, &app.edKey})
    rimvale::mix(seed, *text);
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
