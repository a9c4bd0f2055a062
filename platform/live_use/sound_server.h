#ifndef TARVIK_PLATFORM_LIVE_USE_SOUND_SERVER_H_
#define TARVIK_PLATFORM_LIVE_USE_SOUND_SERVER_H_

// The recording streams of the machine's sound server, asked through libpulse, which both
// PulseAudio and PipeWire's pulse server answer. libpulse is loaded on the first ask.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One stream that records from a source of the server.
struct CaptureStream {
  bool corked;  // paused: it takes no sound now
  int pid;      // its "application.process.id"; 0 when the stream names none or an unreadable one
};

// The process a stream names by its "application.process.id" text: a decimal number above 0,
// else 0.
int streamProcessID(std::string_view text);

// The capture streams of the server at `server` (a libpulse server text such as
// "unix:/run/user/1000/pulse/native"; the user's default server without one). Never starts a
// server. Nothing when no server answers within `wait`, or libpulse cannot be loaded.
std::optional<std::vector<CaptureStream>> soundServerCaptures(
    const std::optional<std::string>& server,
    std::chrono::milliseconds wait = std::chrono::milliseconds(2000));

}  // namespace platform

#endif  // TARVIK_PLATFORM_LIVE_USE_SOUND_SERVER_H_
