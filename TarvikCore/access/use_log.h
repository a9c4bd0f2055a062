#ifndef TARVIK_TARVIKCORE_ACCESS_USE_LOG_H_
#define TARVIK_TARVIKCORE_ACCESS_USE_LOG_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TarvikCore/access/access_facts.h"
#include "base/bytes.h"
#include "base/date.h"
#include "base/enum_table.h"
#include "base/json.h"

namespace tarvik {

// The series of live-use samples as sessions of use: one per device and program for as long as
// the use goes on. Key readers are not logged.
struct UseLog {
  enum class Device { microphone, camera };

  // One stretch of use.
  struct Session {
    Device device;
    std::optional<std::string> app = {};       // the program's name; microphone sessions only
    std::optional<std::string> bundleID = {};  // its app's identifier; microphone sessions only
    base::Date start;                          // the first sample that saw the use
    base::Date end;                            // the last sample that saw it

    friend bool operator==(const Session&, const Session&) = default;
  };

  std::vector<Session> sessions;         // oldest first
  std::optional<base::Date> lastSample;  // not stored

  // A sample at most this long after a session's end continues it.
  static constexpr double kGap = 30.0;
  // Sessions that ended longer ago than this are pruned: 30 days.
  static constexpr double kKeep = 2'592'000.0;
  // The most sessions `recent` gives for one device.
  static constexpr std::size_t kShown = 5;

  // Adds the sample taken `at`: each microphone program, then the camera when it is on. A use
  // continues the latest session of the same device, app and bundle identifier when that
  // session's end is the last sample or lies at most kGap before `at`; else it starts a new one.
  void record(const LiveUse& use, base::Date at);
  // Drops the sessions that ended more than kKeep before `now`.
  void prune(base::Date now);
  // At most kShown sessions of the device, the latest start first (equal starts in log order).
  std::vector<Session> recent(Device device) const;

  // The stored form: {"sessions":[...]}, dates in seconds since 2001.
  base::Bytes encode() const;
  // The stored log; a session that does not decode is dropped alone, and bytes that are absent,
  // not JSON, or without a list of sessions give an empty log. Never has a `lastSample`.
  static UseLog load(const std::optional<base::Bytes>& bytes);

  friend bool operator==(const UseLog&, const UseLog&) = default;
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::UseLog::Device> {
  using K = tarvik::UseLog::Device;
  static constexpr std::array entries{
      std::pair{K::microphone, std::string_view("microphone")},
      std::pair{K::camera, std::string_view("camera")},
  };
};

template <>
struct base::JsonCoding<tarvik::UseLog::Session> {
  static Json encode(const tarvik::UseLog::Session& session);
  static tarvik::UseLog::Session decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_ACCESS_USE_LOG_H_
