/*
 * Answers the live-use questions from the proc and sys trees and the sound server given in Trees.
 * Most of the work is done by platform helpers; the methods here choose the source and reshape the
 * results into AudioProcess and EventTap. Nothing is kept between calls, so each answer is a fresh
 * sample.
 */
#include "mac-adapters/access/live_system.h"

#include <charconv>
#include <string_view>

#include "platform/live_use/device_facts.h"
#include "platform/live_use/process_files.h"
#include "platform/live_use/sound_server.h"

namespace tarvik {
namespace {

constexpr std::string_view kVideoDevice = "/dev/video";
constexpr std::string_view kInputEvent = "/dev/input/event";

// N of a device path that is exactly `prefix` followed by a decimal number.
std::optional<int> deviceNumber(std::string_view path, std::string_view prefix) {
  // The prefix alone has no number and is rejected. "/dev/input/event12" leaves "12" and gives 12.
  if (!path.starts_with(prefix) || path.size() == prefix.size()) return std::nullopt;
  path.remove_prefix(prefix.size());
  int number = 0;
  const auto [end, error] = std::from_chars(path.data(), path.data() + path.size(), number);
  // Parsing must use up the whole rest: "12x" stops at the x and gives nothing, as does a number
  // too large for int.
  if (error != std::errc() || end != path.data() + path.size()) return std::nullopt;
  return number;
}

}  // namespace

std::vector<int> HostLiveSystem::cameras() const { return platform::videoDevices(trees_.sys); }

std::optional<bool> HostLiveSystem::cameraRunning(int camera) const {
  return platform::isHeldOpen(trees_.proc, std::string(kVideoDevice) + std::to_string(camera));
}

std::vector<LiveSystem::AudioProcess> HostLiveSystem::audioProcesses() const {
  std::vector<AudioProcess> processes;
  // A server that answers with no streams still counts as an answer and gives an empty list.
  // Corked streams are listed too, with runningInput false, and the reader leaves them out.
  if (const auto streams = platform::soundServerCaptures(trees_.soundServer)) {
    // The server's own capture of the devices is no recorder, so ALSA is not asked as well.
    for (const platform::CaptureStream& stream : *streams) {
      processes.push_back({.runningInput = !stream.corked, .pid = stream.pid});
    }
    return processes;
  }
  for (int owner : platform::runningAlsaCaptures(trees_.proc)) {
    processes.push_back({.runningInput = true, .pid = owner});
  }
  return processes;
}

std::vector<LiveSystem::EventTap> HostLiveSystem::eventTaps() const {
  std::vector<EventTap> taps;
  for (const platform::HeldFile& held : platform::heldFiles(trees_.proc, kInputEvent)) {
    const auto event = deviceNumber(held.path, kInputEvent);
    // Paths that share the prefix but do not end in a plain number are passed over.
    if (!event) continue;
    const bool keys = platform::reportsLetterKeys(trees_.sys, *event);
    // Entries are not merged by process, so one that holds two input devices can appear twice;
    // keyReaders reduces them to single pids.
    taps.push_back(
        {.pid = held.pid, .enabled = true, .mask = keys ? kKeyEventMask : kMouseEventMask});
  }
  return taps;
}

std::optional<std::string> HostLiveSystem::executablePath(int pid) const {
  return platform::executablePath(trees_.proc, pid);
}

}  // namespace tarvik
