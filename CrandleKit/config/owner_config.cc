/*
 * Holds the text entries of an Info.plist in a map and answers settings from it. main passes the
 * program's own plist bytes to fromInfoPlist, which parses them and gives the dictionary to the
 * constructor. Lookups go through value, which hides empty and template texts; urlValue and
 * releaseDay add their own test or parsing on top.
 */
#include "CrandleKit/config/owner_config.h"

#include "CrandleKit/config/url_text.h"
#include "platform/main_bundle.h"

namespace crandle {

OwnerConfig::OwnerConfig(const base::PlistDictionary& info) {
  for (const auto& [key, value] : info) {
    if (const std::string* text = value.string()) info_.emplace(key, *text);
  }
}

OwnerConfig OwnerConfig::main() { return fromInfoPlist(platform::MainBundle::infoPlist()); }

OwnerConfig OwnerConfig::fromInfoPlist(const std::optional<base::Bytes>& bytes) {
  if (!bytes) return OwnerConfig();
  const auto plist = base::parsePlist(*bytes);
  const base::PlistDictionary* dictionary = plist ? plist->dictionary() : nullptr;
  return dictionary ? OwnerConfig(*dictionary) : OwnerConfig();
}

std::optional<std::string> OwnerConfig::value(std::string_view key) const {
  // The map compares std::string keys, so the view has to be copied into one for the lookup.
  const auto found = info_.find(std::string(key));
  if (found == info_.end() || found->second.empty()) return std::nullopt;
  if (found->second.find(kPlaceholder) != std::string::npos) return std::nullopt;
  return found->second;
}

std::optional<std::string> OwnerConfig::supportEmail() const { return value("KRSupportEmail"); }
std::optional<std::string> OwnerConfig::siteURL() const { return urlValue("KRSiteURL"); }
std::optional<std::string> OwnerConfig::vaskelAppsURL() const {
  return urlValue("KRVaskelAppsURL");
}
std::optional<std::string> OwnerConfig::quodlaneURL() const { return urlValue("KRQuodlaneURL"); }

std::optional<ReleaseDay> OwnerConfig::releaseDay() const {
  const auto text = value("KRReleaseDate");
  return text ? ReleaseDay::fromISO(*text) : std::nullopt;
}

bool OwnerConfig::updatesConfigured() const {
  // Tests presence alone; the feed address is not put through isURLText here.
  return value(kUpdateFeedURLKey) && value(kUpdatePublicKeyKey);
}

Product OwnerConfig::product() const {
  auto name = value("CFBundleDisplayName");
  // An unfilled display name also leads here: "PLACEHOLDER" with a CFBundleName of "Reader" gives
  // "Reader".
  if (!name) name = value("CFBundleName");
  return Product{.name = name.value_or("?"), .vaskelName = value("KRVaskelName").value_or("?")};
}

OwnerConfig OwnerConfig::debugOverrides(const std::vector<std::string>& /*arguments*/,
                                        bool /*debug*/) const {
  return *this;
}

std::optional<std::string> OwnerConfig::urlValue(std::string_view key) const {
  auto text = value(key);
  if (text && !isURLText(*text)) return std::nullopt;
  return text;
}

}  // namespace crandle
