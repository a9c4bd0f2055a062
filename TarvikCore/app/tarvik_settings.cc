#include "TarvikCore/app/tarvik_settings.h"

#include "TarvikCore/records/stored_path.h"
#include "TarvikCore/scan/file_finding.h"
#include "TarvikCore/startup/startup_item.h"

namespace {

using tarvik::TarvikSettings;

// Reads the fields of one record, noting each key whose value is there but cannot be taken.
class FieldReader {
 public:
  explicit FieldReader(const base::Json& json) : reader_(json) {}

  // The value under `key` when it decodes as a T and `fits`; `fallback` when it is missing or
  // null, and when it cannot be taken (the key is then noted).
  template <class T>
  T field(std::string_view key, T fallback, bool (*fits)(const T&) = nullptr) {
    try {
      const std::optional<T> value = reader_.optional<T>(key);
      if (!value) return fallback;
      if (!fits || fits(*value)) return *value;
    } catch (const base::DecodeError&) {
    }
    unread_.emplace_back(key);
    return fallback;
  }

  // An optional field: missing or null gives nothing, as does a value that cannot be taken.
  template <class T>
  std::optional<T> optionalField(std::string_view key) {
    try {
      return reader_.optional<T>(key);
    } catch (const base::DecodeError&) {
      unread_.emplace_back(key);
      return std::nullopt;
    }
  }

  std::vector<std::string> takeUnread() { return std::move(unread_); }

 private:
  base::JsonObjectReader reader_;
  std::vector<std::string> unread_;
};

bool isStep(const std::int64_t& step) { return step >= 0 && step <= 2; }

// The path an ignore key names, as its own kind writes it; nothing for a key of another form.
std::optional<std::string> ignoredPath(std::string_view key) {
  if (const auto path = tarvik::FileFinding::ignoreKeyPath(key)) return std::string(*path);
  return tarvik::StartupItem::ignoreKeyPath(key);
}

}  // namespace

std::vector<std::string> tarvik::setAsideStrayIgnoreKeys(TarvikSettings& settings) {
  std::vector<std::string> setAside;
  std::erase_if(settings.ignored, [&](const auto& entry) {
    const std::optional<std::string> path = ignoredPath(entry.first);
    if (!path || staysOnTheMac(*path)) return false;
    setAside.push_back(entry.first);
    return true;
  });
  return setAside;
}

base::Json base::JsonCoding<TarvikSettings>::encode(const TarvikSettings& settings) {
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

std::optional<tarvik::ReadSettings> tarvik::readSettings(const base::Json& json) {
  if (!json.is_object()) return std::nullopt;
  FieldReader reader(json);
  const TarvikSettings defaults;
  TarvikSettings settings;
  settings.onboarded = reader.field("onboarded", defaults.onboarded);
  settings.firstRunStep = reader.field("firstRunStep", defaults.firstRunStep, isStep);
  settings.ruleUpdates = reader.field("ruleUpdates", defaults.ruleUpdates);
  settings.keepHeld = reader.field("keepHeld", defaults.keepHeld);
  settings.ignored = reader.field("ignored", defaults.ignored);
  settings.scheduled = reader.field("scheduled", defaults.scheduled);
  settings.lastScheduled = reader.optionalField<base::Date>("lastScheduled");
  settings.watchDownloads = reader.field("watchDownloads", defaults.watchDownloads);
  settings.showIcon = reader.field("showIcon", defaults.showIcon);
  settings.readGrants = reader.field("readGrants", defaults.readGrants);
  settings.lastRuleCheck = reader.optionalField<base::Date>("lastRuleCheck");
  return ReadSettings{std::move(settings), reader.takeUnread()};
}

TarvikSettings base::JsonCoding<TarvikSettings>::decode(const Json& json) {
  std::optional<tarvik::ReadSettings> read = tarvik::readSettings(json);
  if (!read) throw DecodeError("not an object", "settings");
  return std::move(read->settings);
}
