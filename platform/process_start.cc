#include "platform/process_start.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace platform {
namespace {

// The boot time of the system, in seconds since 1970.
std::optional<std::int64_t> bootTime() {
  std::ifstream stat("/proc/stat");
  for (std::string line; std::getline(stat, line);) {
    if (line.starts_with("btime ")) return std::stoll(line.substr(6));
  }
  return std::nullopt;
}

// The clock ticks after boot at which this process started: the 22nd field of
// /proc/self/stat, counted after the command's closing parenthesis (a command may hold any
// character).
std::optional<unsigned long long> startTicks() {
  std::ifstream in("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), {});
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // After the command come the state (field 3) and 18 more fields before the start time.
  for (int index = 3; index < 22; ++index) {
    if (!(fields >> field)) return std::nullopt;
  }
  unsigned long long ticks = 0;
  if (!(fields >> ticks)) return std::nullopt;
  return ticks;
}

}  // namespace

std::optional<Timestamp> processStart() {
  const auto boot = bootTime();
  const auto ticks = startTicks();
  const long perSecond = ::sysconf(_SC_CLK_TCK);
  if (!boot || !ticks || perSecond <= 0) return std::nullopt;
  const auto hz = static_cast<unsigned long long>(perSecond);
  return Timestamp{
      .seconds = *boot + static_cast<std::int64_t>(*ticks / hz),
      .nanoseconds = static_cast<std::uint32_t>((*ticks % hz) * 1'000'000'000ULL / hz)};
}

}  // namespace platform
