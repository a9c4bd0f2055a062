/*
 * Turns samples of live microphone and camera use into sessions with a start and an end, and
 * stores them as JSON. Each use in a sample either extends the latest session of the same device
 * and program or opens a new one; lastSample carries the time of the previous sample between
 * calls, so samples belong in time order. Only the sessions are stored, not that time.
 */
#include "TarvikCore/access/use_log.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"

namespace tarvik {
namespace {

using Session = UseLog::Session;

// One use that a sample saw: a microphone program or the camera.
struct Use {
  UseLog::Device device;
  // Both stay empty for the camera, so its uses match one another whatever program holds it.
  std::optional<std::string> app = {};
  std::optional<std::string> bundleID = {};
};

std::vector<Use> usesOf(const LiveUse& sample) {
  std::vector<Use> uses;
  for (const LiveProgram& program : sample.microphone) {
    uses.push_back(
        {.device = UseLog::Device::microphone, .app = program.name, .bundleID = program.bundleID});
  }
  if (sample.cameraOn) uses.push_back({.device = UseLog::Device::camera});
  return uses;
}

// A date as the stored form writes it: a whole number of seconds without a fraction part.
base::Json dateJson(base::Date date) {
  const double seconds = date.secondsSinceReference();
  // The limit lies below 2 to the 53rd power, about 9.007e15, up to which a double holds each
  // whole number exactly, so the cast loses nothing: 60.0 becomes 60, while 60.5 stays a fraction.
  if (std::trunc(seconds) == seconds && std::abs(seconds) < 9.0e15) {
    return static_cast<std::int64_t>(seconds);
  }
  return seconds;
}

}  // namespace

void UseLog::record(const LiveUse& use, base::Date at) {
  for (const Use& seen : usesOf(use)) {
    const auto latest = std::find_if(sessions.rbegin(), sessions.rend(), [&](const Session& s) {
      return s.device == seen.device && s.bundleID == seen.bundleID && s.app == seen.app;
    });
    // A session that ended at the previous sample was still running then and goes on however long
    // the pause between samples; one missing from samples in between goes on only within kGap.
    const bool continues = latest != sessions.rend() &&
                           (latest->end == lastSample || at.secondsSince(latest->end) <= kGap);
    if (continues) {
      // Taking the later time keeps the end from moving back when the clock was set back.
      latest->end = std::max(latest->end, at);
    } else {
      sessions.push_back(Session{.device = seen.device,
                                 .app = seen.app,
                                 .bundleID = seen.bundleID,
                                 .start = at,
                                 .end = at});
    }
  }
  // Set after the loop, since the test above needs the time of the previous sample.
  lastSample = at;
}

void UseLog::prune(base::Date now) {
  // Age counts from the end, so a session that began long ago stays while its end is recent.
  std::erase_if(sessions,
                [&](const Session& session) { return now.secondsSince(session.end) > kKeep; });
}

std::vector<UseLog::Session> UseLog::recent(Device device) const {
  std::vector<Session> found;
  std::copy_if(sessions.begin(), sessions.end(), std::back_inserter(found),
               [&](const Session& session) { return session.device == device; });
  std::stable_sort(found.begin(), found.end(),
                   [](const Session& a, const Session& b) { return a.start > b.start; });
  // Cut after sorting, so the sessions that started last are the ones kept.
  if (found.size() > kShown) found.resize(kShown);
  return found;
}

base::Bytes UseLog::encode() const {
  base::Json list = base::Json::array();
  for (const Session& session : sessions) list.push_back(base::toJson(session));
  base::Json json = base::Json::object();
  json["sessions"] = std::move(list);
  return base::bytesOf(base::compactJson(json));
}

UseLog UseLog::load(const std::optional<base::Bytes>& bytes) {
  UseLog log;
  // Missing bytes, like bytes of the wrong shape below, give an empty log rather than an error.
  if (!bytes) return log;
  const auto json = base::parseJson(base::rawText(*bytes));
  if (!json || !json->is_object()) return log;
  const auto list = json->find("sessions");
  if (list == json->end() || !list->is_array()) return log;
  for (const base::Json& element : *list) {
    try {
      log.sessions.push_back(base::fromJson<Session>(element));
    } catch (const base::DecodeError&) {
      // A session that does not read is dropped alone.
    }
  }
  return log;
}

}  // namespace tarvik

using tarvik::UseLog;

base::Json base::JsonCoding<UseLog::Session>::encode(const UseLog::Session& session) {
  base::Json json = JsonObjectWriter()
                        .field("device", session.device)
                        .field("app", session.app)
                        .field("bundleID", session.bundleID)
                        .take();
  // The dates are written through dateJson so that whole seconds are stored as integers.
  json["start"] = tarvik::dateJson(session.start);
  json["end"] = tarvik::dateJson(session.end);
  return json;
}

UseLog::Session base::JsonCoding<UseLog::Session>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return UseLog::Session{.device = reader.required<UseLog::Device>("device"),
                         .app = reader.optional<std::string>("app"),
                         .bundleID = reader.optional<std::string>("bundleID"),
                         .start = reader.required<base::Date>("start"),
                         .end = reader.required<base::Date>("end")};
}
