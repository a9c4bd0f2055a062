#include "CrandleKit/store/kit_log.h"

#include <cstdio>
#include <mutex>

namespace crandle {
namespace {

void writeToStandardError(const LogMessage& message) {
  static constexpr const char* kLevels[] = {"debug", "info", "error"};
  std::fprintf(stderr, "%s [%s] %s: %s\n", message.subsystem.c_str(), message.category.c_str(),
               kLevels[static_cast<int>(message.level)], message.text.c_str());
}

std::mutex sinkLock;
LogSink& currentSink() {
  static LogSink sink = writeToStandardError;
  return sink;
}

}  // namespace

void kitLog(const LogMessage& message) {
  LogSink sink;
  {
    const std::lock_guard guard(sinkLock);
    sink = currentSink();
  }
  if (sink) sink(message);
}

LogSink useLogSink(LogSink sink) {
  const std::lock_guard guard(sinkLock);
  std::swap(currentSink(), sink);
  return sink;
}

}  // namespace crandle
