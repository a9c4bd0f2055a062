/*
 * Turns a launchd job's property list into one of five start cases, and gives that case a hash and
 * a JSON form. The constructor leaves the choice to `caseOf`, which tries the keys in a fixed
 * order and stops at the first that holds. Encoding looks the case name up by the variant's index,
 * so `kCaseNames` must keep the order of `Trigger::Case`.
 */
#include "TarvikCore/startup/trigger.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/hash.h"

namespace tarvik {
namespace {

// The case names, in declaration order.
constexpr std::array<std::string_view, std::variant_size_v<Trigger::Case>> kCaseNames{
    "atLogin", "every", "calendar", "folderChanges", "onRequest"};

const base::PlistValue* find(const base::PlistDictionary& plist, std::string_view key) {
  const auto found = plist.find(key);
  return found == plist.end() ? nullptr : &found->second;
}

// True for an empty list as well, so the caller tests for that before it takes `front()`.
bool allDictionaries(const base::PlistArray& list) {
  return std::all_of(list.begin(), list.end(),
                     [](const base::PlistValue& value) { return value.dictionary() != nullptr; });
}

Trigger::Calendar calendarOf(const base::PlistDictionary& moments) {
  Trigger::Calendar calendar;
  for (const auto& [key, value] : moments) {
    if (const auto number = value.integer()) calendar.moments.emplace(key, *number);
  }
  return calendar;
}

// A key that is present but unfit falls through to the next test: RunAtLoad false with
// StartInterval 60 gives `Every{60}`, and StartInterval 0 alone ends as on request.
Trigger::Case caseOf(const base::PlistDictionary& plist) {
  if (const auto* run = find(plist, "RunAtLoad"); run && run->boolean() == true) {
    return Trigger::AtLogin{};
  }
  // A value that is not a boolean, such as a dictionary of conditions, yields an empty optional,
  // which differs from false and so counts as kept running.
  if (const auto* keep = find(plist, "KeepAlive"); keep && keep->boolean() != false) {
    return Trigger::AtLogin{};
  }
  if (const auto* interval = find(plist, "StartInterval")) {
    if (const auto seconds = interval->integer(); seconds && *seconds > 0) {
      return Trigger::Every{*seconds};
    }
  }
  if (const auto* calendar = find(plist, "StartCalendarInterval")) {
    // A dictionary without integer entries still makes a calendar trigger, with no moments.
    if (const auto* moments = calendar->dictionary()) return calendarOf(*moments);
    // Only a list made of dictionaries counts, and then its first one.
    if (const auto* list = calendar->array(); list && !list->empty() && allDictionaries(*list)) {
      return calendarOf(*list->front().dictionary());
    }
  }
  if (find(plist, "WatchPaths") || find(plist, "QueueDirectories")) {
    return Trigger::FolderChanges{};
  }
  return Trigger::OnRequest{};
}

}  // namespace

Trigger::Trigger(const base::PlistDictionary& plist) : value_(caseOf(plist)) {}

}  // namespace tarvik

using tarvik::Trigger;

std::size_t std::hash<Trigger>::operator()(const Trigger& trigger) const {
  std::size_t seed = base::hashAll(trigger.value().index());
  if (const auto* every = trigger.as<Trigger::Every>()) base::hashCombine(seed, every->seconds);
  if (const auto* calendar = trigger.as<Trigger::Calendar>()) {
    // The moments are kept sorted, so hashing them in order does not depend on how they came.
    for (const auto& [key, value] : calendar->moments) {
      base::hashCombine(seed, key);
      base::hashCombine(seed, value);
    }
  }
  return seed;
}

base::Json base::JsonCoding<Trigger>::encode(const Trigger& trigger) {
  const std::string_view name = tarvik::kCaseNames[trigger.value().index()];
  if (const auto* every = trigger.as<Trigger::Every>()) {
    return payloadCase(name, Json{{"_0", every->seconds}});
  }
  if (const auto* calendar = trigger.as<Trigger::Calendar>()) {
    return payloadCase(name, Json{{"_0", base::toJson(calendar->moments)}});
  }
  return payloadCase(name);
}

Trigger base::JsonCoding<Trigger>::decode(const Json& json) {
  if (!json.is_object()) throwTypeMismatch("object", json);
  // Only known names are copied, so {"every":{"_0":60},"x":1} still has the single key that
  // `readPayloadCase` expects.
  Json cases = Json::object();
  for (const std::string_view name : tarvik::kCaseNames) {
    const std::string key(name);
    if (const auto found = json.find(key); found != json.end()) cases[key] = *found;
  }
  const PayloadCase only = readPayloadCase(cases);
  try {
    const JsonObjectReader payload(only.payload);
    if (only.name == "every") return Trigger::Every{payload.required<std::int64_t>("_0")};
    if (only.name == "calendar") {
      return Trigger::Calendar{payload.required<std::map<std::string, std::int64_t>>("_0")};
    }
  } catch (const DecodeError& error) {
    // The case name is added to the error here because the payload reader sees only the inner
    // object.
    throw error.behind(only.name);
  }
  if (only.name == "atLogin") return Trigger::AtLogin{};
  if (only.name == "folderChanges") return Trigger::FolderChanges{};
  // Only onRequest is left by now; a case added to the variant needs its own test above.
  return Trigger::OnRequest{};
}
