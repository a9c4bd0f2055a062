#ifndef TARVIK_TARVIKCORE_HELPER_ROOT_HELPER_REQUEST_H_
#define TARVIK_TARVIKCORE_HELPER_ROOT_HELPER_REQUEST_H_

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

// What the application asks TarvikHelper to do.
enum class RootHelperVerb {
  version,   // say which protocol version it speaks
  hold,      // move a file into the helper's holding folder under the hold id
  putBack,   // move a held file back to where it was
  erase,     // delete a held file and its record for good
  stopJob,   // boot a system launchd job out and remember its plist
  startJob,  // bootstrap the remembered plist again
};

// One request to TarvikHelper. Which fields a verb reads:
//   version   none
//   hold      id, path, fileID, bytes, modified, and label when given
//   putBack   id
//   erase     id
//   stopJob   label, path
//   startJob  label
struct RootHelperRequest {
  RootHelperVerb verb;
  std::optional<std::string> id{};        // hold id: a UUID in its 36-character text form
  std::optional<std::string> path{};      // the file to hold, or the plist of the job to stop
  std::optional<std::string> label{};     // a launchd label; on hold, the job stopped for the file
  std::optional<std::uint64_t> fileID{};  // the file's inode number as the sender saw it
  std::optional<std::int64_t> bytes{};    // its size as the sender saw it
  // Its modification time as the sender saw it: seconds since 1970-01-01 00:00:00 UTC plus
  // nanoseconds / 1e9. The one moment on the wire not counted from 2001.
  std::optional<double> modified{};
  std::optional<std::string> sha256{};  // 64 lower-case hex digits; not read by the helper
  std::optional<std::uint16_t> mode{};  // permission bits; not read by the helper

  friend bool operator==(const RootHelperRequest&, const RootHelperRequest&) = default;
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::RootHelperVerb> {
  using V = tarvik::RootHelperVerb;
  static constexpr std::array entries{std::pair{V::version, std::string_view("version")},
                                      std::pair{V::hold, std::string_view("hold")},
                                      std::pair{V::putBack, std::string_view("putBack")},
                                      std::pair{V::erase, std::string_view("erase")},
                                      std::pair{V::stopJob, std::string_view("stopJob")},
                                      std::pair{V::startJob, std::string_view("startJob")}};
};

// All nine fields in order.
template <>
struct std::hash<tarvik::RootHelperRequest> {
  std::size_t operator()(const tarvik::RootHelperRequest& request) const;
};

// JSON form: every field under its own name; absent optionals are left out and a missing key
// or null reads as absent. "verb" is required and must be one of the six raw texts; a number
// that is fractional or does not fit its field fails the whole request; unknown keys are
// ignored.
template <>
struct base::JsonCoding<tarvik::RootHelperRequest> {
  static Json encode(const tarvik::RootHelperRequest& request);
  static tarvik::RootHelperRequest decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_HELPER_ROOT_HELPER_REQUEST_H_
