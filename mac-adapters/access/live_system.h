#ifndef TARVIK_MAC_ADAPTERS_ACCESS_LIVE_SYSTEM_H_
#define TARVIK_MAC_ADAPTERS_ACCESS_LIVE_SYSTEM_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

// What the live-use reader asks of the computer it runs on, in the shape of the system's own
// calls: its cameras, its audio processes, its event taps and the programs processes run.
// Callable from any thread.
class LiveSystem {
 public:
  // A process that takes sound from an input.
  struct AudioProcess {
    bool runningInput;
    int pid;  // below 1 when it cannot be told
  };
  // A reader of input events: the process, whether it is enabled and the events it wants, as
  // a mask of event-type bits (key down is bit 10, key up bit 11).
  struct EventTap {
    int pid;
    bool enabled;
    std::uint64_t mask;
  };

  virtual ~LiveSystem() = default;

  // The camera devices.
  virtual std::vector<int> cameras() const = 0;
  // Whether some process uses the camera; nothing when that cannot be read.
  virtual std::optional<bool> cameraRunning(int camera) const = 0;
  virtual std::vector<AudioProcess> audioProcesses() const = 0;
  virtual std::vector<EventTap> eventTaps() const = 0;
  // The bytes of the executable path of a process, as the system gives them; nothing when the
  // process has ended or cannot be examined.
  virtual std::optional<std::string> executablePath(int pid) const = 0;
};

// The events a tap on mouse buttons and moves wants: left down and up, and moves.
inline constexpr std::uint64_t kMouseEventMask = (1u << 1) | (1u << 2) | (1u << 5);
// The events a tap on key presses wants: key down and key up.
inline constexpr std::uint64_t kKeyEventMask = (1u << 10) | (1u << 11);

// This Linux machine, read through /proc and /sys only, never opening a device:
// - the cameras are the devices /dev/videoN that sys/class/video4linux lists, each running
//   while some process whose fd folder the user may read holds it open;
// - the audio processes are the capture streams of the sound server (running unless corked,
//   the pid from "application.process.id"); only when no server answers, the running ALSA
//   capture substreams with their owner;
// - each descriptor of /dev/input/eventN is an enabled tap, wanting key presses when the
//   device reports letter keys and mouse events otherwise;
// - a program's path is its proc/<pid>/exe.
// Processes of other users, keys read through the display server and the program behind a
// camera that a media server opened are not seen.
class HostLiveSystem final : public LiveSystem {
 public:
  struct Trees {
    std::filesystem::path proc = "/proc";
    std::filesystem::path sys = "/sys";
    std::optional<std::string> soundServer = std::nullopt;  // the user's default server
  };

  HostLiveSystem() : HostLiveSystem(Trees{}) {}
  explicit HostLiveSystem(Trees trees) : trees_(std::move(trees)) {}

  std::vector<int> cameras() const override;
  std::optional<bool> cameraRunning(int camera) const override;
  std::vector<AudioProcess> audioProcesses() const override;
  std::vector<EventTap> eventTaps() const override;
  std::optional<std::string> executablePath(int pid) const override;

 private:
  Trees trees_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_ACCESS_LIVE_SYSTEM_H_
