#ifndef TARVIK_TARVIKCORE_HELPER_ROOT_HELPER_REPLY_H_
#define TARVIK_TARVIKCORE_HELPER_ROOT_HELPER_REPLY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/enum_table.h"
#include "base/json.h"

namespace tarvik {

// Why TarvikHelper did not carry a request out.
enum class RootHelperRefusal {
  badID,           // the hold id is not a UUID, or the label is missing or not shaped like an
                   // identifier, or (startJob) the label is Apple's; also the answer to a
                   // request that does not decode
  notAbsolute,     // the path is missing or does not begin with "/"
  dotParts,        // the path has a "." or ".." component
  link,            // a component of the path, the last one included, is a symbolic link
  outsideAllowed,  // the path's folder is not an allowed one, not root's, or open to others
  notAFile,        // not a file, more than one hard link, or unreadable
  notFound,        // nothing at the path, or no held file, record or sub-folder for the id
  changed,         // the file's inode number, size or modification time differ
  apple,           // the job's label begins with "com.apple." in any letter case
  placeTaken,      // something already exists where a held file would go back
  damaged,         // the held file no longer has the SHA-256 recorded when it was held
  notLoaded,       // the job is not loaded from that plist, or no usable stop marker
  failed,          // a step on disk or a launchctl run failed; `detail` says which
  callerRejected,  // a caller the helper will not serve
};

// The `detail` of a `failed` reply when the disk had no room for a step.
inline constexpr std::string_view kNoRoomDetail = "no room on the disk";

// The `detail` of a carried-out put back whose file is back but whose stopped job did not start
// again.
inline constexpr std::string_view kNotStartedDetail = "the job did not start again";

// TarvikHelper's answer to one request. A caller reads it; where a request is best effort, the
// caller says so with ignore() and a comment why.
struct [[nodiscard]] RootHelperReply {
  std::optional<RootHelperRefusal> refusal{};  // absent when the request was carried out
  std::optional<std::string> held{};     // after hold: the held file inside the holding folder
  std::optional<std::string> sha256{};   // after hold: the held bytes' SHA-256, lower-case hex
  std::optional<std::uint16_t> mode{};   // after hold: the file's mode before, low twelve bits
  std::optional<std::string> version{};  // after version: the protocol version
  // With failed (and some notAFile): a short log text; with a carried-out put back,
  // kNotStartedDetail when its job did not start again.
  std::optional<std::string> detail{};

  bool ok() const { return !refusal.has_value(); }
  // Drops the reply on purpose.
  void ignore() const {}

  friend bool operator==(const RootHelperReply&, const RootHelperReply&) = default;
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::RootHelperRefusal> {
  using R = tarvik::RootHelperRefusal;
  static constexpr std::array entries{
      std::pair{R::badID, std::string_view("badID")},
      std::pair{R::notAbsolute, std::string_view("notAbsolute")},
      std::pair{R::dotParts, std::string_view("dotParts")},
      std::pair{R::link, std::string_view("link")},
      std::pair{R::outsideAllowed, std::string_view("outsideAllowed")},
      std::pair{R::notAFile, std::string_view("notAFile")},
      std::pair{R::notFound, std::string_view("notFound")},
      std::pair{R::changed, std::string_view("changed")},
      std::pair{R::apple, std::string_view("apple")},
      std::pair{R::placeTaken, std::string_view("placeTaken")},
      std::pair{R::damaged, std::string_view("damaged")},
      std::pair{R::notLoaded, std::string_view("notLoaded")},
      std::pair{R::failed, std::string_view("failed")},
      std::pair{R::callerRejected, std::string_view("callerRejected")}};
};

// All six fields in order.
template <>
struct std::hash<tarvik::RootHelperReply> {
  std::size_t operator()(const tarvik::RootHelperReply& reply) const;
};

// JSON form: every field under its own name, all optional: left out when absent, absent when
// missing or null. A refusal outside the fourteen raw texts, or a mode that does not fit 16
// bits, fails the whole reply; unknown keys are ignored.
template <>
struct base::JsonCoding<tarvik::RootHelperReply> {
  static Json encode(const tarvik::RootHelperReply& reply);
  static tarvik::RootHelperReply decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_HELPER_ROOT_HELPER_REPLY_H_
