#ifndef TARVIK_PLATFORM_LIVE_USE_DEVICE_FACTS_H_
#define TARVIK_PLATFORM_LIVE_USE_DEVICE_FACTS_H_

// What /sys and /proc/asound tell of the machine's cameras, input devices and sound capture,
// read from their attribute files only: no device is ever opened (opening a camera can turn its
// light on).

#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

// The numbers N of the video devices /dev/videoN that sys/class/video4linux lists, in order.
std::vector<int> videoDevices(const std::filesystem::path& sys);

// Whether the input device /dev/input/eventN reports letter keys: KEY_A is among the key
// capability bits of sys/class/input/eventN/device/capabilities/key (words of the kernel's
// `long`, written in hexadecimal, the highest first). False when the file cannot be read.
bool reportsLetterKeys(const std::filesystem::path& sys, int event);

// The owner process ids of the ALSA capture substreams that are running: each
// proc/asound/card*/pcm*c/sub*/status that reads "state: RUNNING", with its "owner_pid" (0 when
// the file names none).
std::vector<int> runningAlsaCaptures(const std::filesystem::path& proc);

}  // namespace platform

#endif  // TARVIK_PLATFORM_LIVE_USE_DEVICE_FACTS_H_
