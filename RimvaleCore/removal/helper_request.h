#ifndef TARVIK_RIMVALECORE_REMOVAL_HELPER_REQUEST_H_
#define TARVIK_RIMVALECORE_REMOVAL_HELPER_REQUEST_H_

// What the removal tool asks its privileged helper to do, and the request's wire form. Every
// request names the bundle identifier of the app being removed; the helper's policy checks that
// each target belongs to it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "RimvaleCore/leftovers/match.h"
#include "base/enum_table.h"
#include "base/json.h"

namespace rimvale {

// The verbs, in the order of `kAllHelperVerbs`; stored as their case names.
enum class HelperVerb {
  stopService,    // stop the system launchd job `label`
  trash,          // move the item at `path` into the Trash
  forgetReceipt,  // make the system forget the installer receipt `receipt`
  size,           // report the size of the item at `path`
  version,        // report the protocol version
};

inline constexpr std::array kAllHelperVerbs{HelperVerb::stopService, HelperVerb::trash,
                                            HelperVerb::forgetReceipt, HelperVerb::size,
                                            HelperVerb::version};

// One request. Which fields a verb carries besides `verb` and `bundleID`:
//   stopService    label
//   trash          path, fileID, bytes, modified
//   forgetReceipt  receipt
//   size           path
//   version        nothing
// The others are left empty by callers and ignored by the policy.
struct HelperRequest {
  // The largest wire form read; a longer one is refused unread.
  static constexpr std::size_t kWireLimit = 65536;

  HelperVerb verb;
  std::string bundleID;                   // of the app being removed; in every request
  std::optional<std::string> path{};      // absolute path of the item
  std::optional<std::string> label{};     // launchd job label
  std::optional<std::string> receipt{};   // installer receipt identifier
  std::optional<std::uint64_t> fileID{};  // the item's file number as it was found
  std::optional<std::int64_t> bytes{};    // its size as it was found
  std::optional<double> modified{};       // its modification time, seconds since 1970 UTC

  // The request to move `match` into the Trash, with the facts of its recorded node.
  static HelperRequest trash(const Match& match, std::string bundleID);

  // The compact JSON text of the request.
  std::string toWire() const;
  // The request a wire text holds; nothing when it is longer than kWireLimit, is not JSON,
  // nests too deeply or does not decode.
  static std::optional<HelperRequest> fromWire(std::string_view wire);

  friend bool operator==(const HelperRequest&, const HelperRequest&) = default;
};

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::HelperVerb> {
  using V = rimvale::HelperVerb;
  static constexpr std::array entries{
      std::pair{V::stopService, std::string_view("stopService")},
      std::pair{V::trash, std::string_view("trash")},
      std::pair{V::forgetReceipt, std::string_view("forgetReceipt")},
      std::pair{V::size, std::string_view("size")},
      std::pair{V::version, std::string_view("version")},
  };
};

// All eight fields in order; an empty optional hashes apart from every present value.
template <>
struct std::hash<rimvale::HelperRequest> {
  std::size_t operator()(const rimvale::HelperRequest& request) const;
};

// JSON form: every field under its own name, empty optionals left out. "verb" (one of the five
// raw texts) and "bundleID" (a string) are required; every other key may be missing or null
// and then reads as empty; a value of the wrong type, or a number that does not fit its field,
// fails the whole request; unknown keys are ignored.
template <>
struct base::JsonCoding<rimvale::HelperRequest> {
  static Json encode(const rimvale::HelperRequest& request);
  static rimvale::HelperRequest decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_REMOVAL_HELPER_REQUEST_H_
