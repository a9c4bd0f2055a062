#ifndef TARVIK_RIMVALECORE_REMOVAL_HELPER_REPLY_H_
#define TARVIK_RIMVALECORE_REMOVAL_HELPER_REPLY_H_

// The removal tool's privileged helper's answer to one request, and its wire form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/enum_table.h"
#include "base/json.h"

namespace rimvale {

// Why a request was not carried out; stored as its case name, which is also the text callers
// put into their own messages. The first ten are the policy's; `failed` is set by the side that
// tried the action or waited for it, with the reason in the reply's `detail`.
enum class HelperRefusal {
  notAnID,         // the bundle identifier, label or receipt is missing or not an identifier
  appleID,         // the bundle identifier is Apple's
  notAbsolute,     // the path is missing or does not begin with "/"
  dotParts,        // the path has a "." or ".." component
  link,            // the path or a folder above it is a symbolic link
  denied,          // a protected place: system folders, another user's home, fixed places
  outsideAllowed,  // not inside an allowed parent, too deep, or a folder on the way not root's
  notFound,        // nothing is at the path
  changed,         // the item is not the one that was found
  noMatch,         // the item, label or receipt does not belong to the bundle identifier
  failed,          // allowed, but the action did not succeed
  callerRejected,  // the caller is not accepted
};

struct HelperReply {
  std::optional<HelperRefusal> refusal{};  // empty on success
  std::optional<std::string> trashed{};    // trash: where the item now lies
  std::optional<std::int64_t> size{};      // size: the measured bytes
  std::optional<std::string> version{};    // version: the helper's protocol version
  std::optional<std::string> detail{};     // free text, as a rule with `failed`

  bool ok() const { return !refusal.has_value(); }

  // The compact JSON text of the reply.
  std::string toWire() const;
  // The reply a wire text holds; nothing when it is longer than the request's limit, is not
  // JSON or does not decode.
  static std::optional<HelperReply> fromWire(std::string_view wire);

  friend bool operator==(const HelperReply&, const HelperReply&) = default;
};

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::HelperRefusal> {
  using R = rimvale::HelperRefusal;
  static constexpr std::array entries{
      std::pair{R::notAnID, std::string_view("notAnID")},
      std::pair{R::appleID, std::string_view("appleID")},
      std::pair{R::notAbsolute, std::string_view("notAbsolute")},
      std::pair{R::dotParts, std::string_view("dotParts")},
      std::pair{R::link, std::string_view("link")},
      std::pair{R::denied, std::string_view("denied")},
      std::pair{R::outsideAllowed, std::string_view("outsideAllowed")},
      std::pair{R::notFound, std::string_view("notFound")},
      std::pair{R::changed, std::string_view("changed")},
      std::pair{R::noMatch, std::string_view("noMatch")},
      std::pair{R::failed, std::string_view("failed")},
      std::pair{R::callerRejected, std::string_view("callerRejected")},
  };
};

// All five fields in order.
template <>
struct std::hash<rimvale::HelperReply> {
  std::size_t operator()(const rimvale::HelperReply& reply) const;
};

// JSON form: every field under its own name, empty ones left out (a reply with nothing set is
// {}). Any key may be missing or null; a refusal text not among the twelve, or a value of the
// wrong type, fails the whole reply; unknown keys are ignored.
template <>
struct base::JsonCoding<rimvale::HelperReply> {
  static Json encode(const rimvale::HelperReply& reply);
  static rimvale::HelperReply decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_REMOVAL_HELPER_REPLY_H_
