/*
 * Converts the settings record to and from JSON, and clears ignore keys whose paths lead off the
 * Mac. In `decode`, fields read straight from the reader let a decoding error escape and fail the
 * record, while those read through `lenient` fall back alone. setAsideStrayIgnoreKeys is a
 * separate step on settings already in memory; `decode` does not call it.
 */
#include "TarvikCore/app/tarvik_settings.h"

#include "TarvikCore/records/stored_path.h"
#include "TarvikCore/scan/file_finding.h"
#include "TarvikCore/startup/startup_item.h"

namespace {

using tarvik::TarvikSettings;

// The value under `key`, or nothing when it is missing, null or does not decode as a T.
template <class T>
std::optional<T> lenient(const base::JsonObjectReader& reader, std::string_view key) {
  try {
    return reader.optional<T>(key);
  } catch (const base::DecodeError&) {
    return std::nullopt;
  }
}

std::int64_t firstRunStepOf(const base::JsonObjectReader& reader) {
  const auto step = lenient<std::int64_t>(reader, "firstRunStep");
  // The whole && chain is the condition, so a stored 3 or -1 gives 0, as does a missing step.
  return step && *step >= 0 && *step <= 2 ? *step : 0;
}

// The path an ignore key names, as its own kind writes it; nothing for a key of another form.
std::optional<std::string> ignoredPath(std::string_view key) {
  // The startup item form is tried only when the key is not a file finding's.
  if (const auto path = tarvik::FileFinding::ignoreKeyPath(key)) return std::string(*path);
  return tarvik::StartupItem::ignoreKeyPath(key);
}

}  // namespace

std::vector<std::string> tarvik::setAsideStrayIgnoreKeys(TarvikSettings& settings) {
  std::vector<std::string> setAside;
  std::erase_if(settings.ignored, [&](const auto& entry) {
    const std::optional<std::string> path = ignoredPath(entry.first);
    // The missing path is tested first, because the second test dereferences it.
    if (!path || staysOnTheMac(*path)) return false;
    // Copied before returning true, which lets erase_if destroy the entry. The map is visited in
    // key order, so the result is sorted.
    setAside.push_back(entry.first);
    return true;
  });
  return setAside;
}

base::Json base::JsonCoding<TarvikSettings>::encode(const TarvikSettings& settings) {
  // These names must match the ones `decode` reads: a key renamed on one side only would count as
  // missing, and the user's choice would quietly return to its default.
  return JsonObjectWriter()
      .field("onboarded", settings.onboarded)
      .field("firstRunStep", settings.firstRunStep)
      .field("ruleUpdates", settings.ruleUpdates)
      .field("keepHeld", settings.keepHeld)
      .field("ignored", settings.ignored)
      .field("scheduled", settings.scheduled)
      .field("lastScheduled", settings.lastScheduled)
      .field("watchDownloads", settings.watchDownloads)
      .field("showIcon", settings.showIcon)
      .field("readGrants", settings.readGrants)
      .field("lastRuleCheck", settings.lastRuleCheck)
      .take();
}

TarvikSettings base::JsonCoding<TarvikSettings>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  TarvikSettings settings;
  settings.onboarded = reader.optional<bool>("onboarded").value_or(false);
  settings.firstRunStep = firstRunStepOf(reader);
  settings.ruleUpdates = reader.optional<bool>("ruleUpdates").value_or(true);
  settings.keepHeld = reader.optional<bool>("keepHeld").value_or(false);
  settings.ignored =
      reader.optional<std::map<std::string, std::string>>("ignored").value_or(settings.ignored);
  // An unknown schedule text turns scheduled scans off and keeps the other settings.
  settings.scheduled =
      lenient<tarvik::ScheduledScan>(reader, "scheduled").value_or(tarvik::ScheduledScan::off);
  settings.lastScheduled = reader.optional<Date>("lastScheduled");
  settings.watchDownloads = reader.optional<bool>("watchDownloads").value_or(true);
  settings.showIcon = reader.optional<bool>("showIcon").value_or(true);
  settings.readGrants = reader.optional<bool>("readGrants").value_or(false);
  settings.lastRuleCheck = lenient<Date>(reader, "lastRuleCheck");
  return settings;
}
