#ifndef TARVIK_TARVIKCORE_STARTUP_TRIGGER_H_
#define TARVIK_TARVIKCORE_STARTUP_TRIGGER_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/json.h"
#include "base/plist.h"

namespace tarvik {

// When a launchd job starts.
class Trigger {
 public:
  // When it is loaded (at login for agents, at boot for daemons), or launchd keeps it running.
  struct AtLogin {
    friend bool operator==(const AtLogin&, const AtLogin&) = default;
  };
  // Every so many seconds.
  struct Every {
    std::int64_t seconds;
    friend bool operator==(const Every&, const Every&) = default;
  };
  // At the calendar moments of the launchd keys it holds ("Hour", "Minute", ...).
  struct Calendar {
    std::map<std::string, std::int64_t> moments;
    friend bool operator==(const Calendar&, const Calendar&) = default;
  };
  // When watched paths or queue folders change.
  struct FolderChanges {
    friend bool operator==(const FolderChanges&, const FolderChanges&) = default;
  };
  // Only when something asks for it.
  struct OnRequest {
    friend bool operator==(const OnRequest&, const OnRequest&) = default;
  };

  // The cases in declaration order; the index is the case's position.
  using Case = std::variant<AtLogin, Every, Calendar, FolderChanges, OnRequest>;

  // Made from any one case: `Trigger(Trigger::Every{...})`.
  template <class C>
  requires std::is_constructible_v<Case, C> Trigger(C&& value) : value_(std::forward<C>(value)) {}

  // The trigger of a job's property list, from the first of these that holds: RunAtLoad true;
  // KeepAlive other than false; StartInterval a positive integer; StartCalendarInterval a
  // dictionary, or a non-empty array of them (the first counts; only integer entries are
  // kept); WatchPaths or QueueDirectories present. Otherwise on request.
  explicit Trigger(const base::PlistDictionary& plist);

  const Case& value() const { return value_; }
  // The case as `C`, or null when it is another.
  template <class C>
  const C* as() const {
    return std::get_if<C>(&value_);
  }

  friend bool operator==(const Trigger&, const Trigger&) = default;

 private:
  Case value_;
};

}  // namespace tarvik

// The case's position, then its payload.
template <>
struct std::hash<tarvik::Trigger> {
  std::size_t operator()(const tarvik::Trigger& trigger) const;
};

// JSON form: one key, the case name, holding {} or {"_0": payload}: {"atLogin":{}},
// {"every":{"_0":60}}, {"calendar":{"_0":{"Hour":3}}}. Keys that name no case are ignored; none
// or more than one case fails with "Invalid number of keys found, expected one.".
template <>
struct base::JsonCoding<tarvik::Trigger> {
  static Json encode(const tarvik::Trigger& trigger);
  static tarvik::Trigger decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_STARTUP_TRIGGER_H_
