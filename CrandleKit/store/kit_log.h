#ifndef TARVIK_CRANDLEKIT_STORE_KIT_LOG_H_
#define TARVIK_CRANDLEKIT_STORE_KIT_LOG_H_

// The kit's one log facade: a message under a subsystem and a category at a level, kept in the
// process's LogStore and handed to the process-wide sink, which writes to standard error until
// another is installed (tests install a recording one). Safe on any thread.

#include <functional>
#include <string>

namespace crandle {

struct LogMessage {
  enum class Level { debug, info, error };
  std::string subsystem;
  std::string category;
  Level level = Level::info;
  std::string text;
};

using LogSink = std::function<void(const LogMessage&)>;

void kitLog(const LogMessage& message);
// Installs `sink` in place of the current one and returns the one it replaced.
LogSink useLogSink(LogSink sink);

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_STORE_KIT_LOG_H_
