/*
 * Hands each message first to the process's LogStore, then to the current sink. The sink is
 * guarded by sinkLock and exchanged through useLogSink(). The stored record carries no level; only
 * the sink sees it.
 */
#include "CrandleKit/store/kit_log.h"

#include <chrono>
#include <cstdio>

#include "CrandleKit/store/log_store.h"
#include "base/mutex.h"

namespace crandle {
namespace {

void writeToStandardError(const LogMessage& message) {
  // Indexed by the value of Level, so the order must follow the enum.
  static constexpr const char* kLevels[] = {"debug", "info", "error"};
  std::fprintf(stderr, "%s [%s] %s: %s\n", message.subsystem.c_str(), message.category.c_str(),
               kLevels[static_cast<int>(message.level)], message.text.c_str());
}

base::Mutex sinkLock;
LogSink& currentSink() TARVIK_REQUIRES(sinkLock) {
  static LogSink sink = writeToStandardError;
  return sink;
}

}  // namespace

void kitLog(const LogMessage& message) {
  const double unixNow =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  LogStore::process().add(
      {base::Date::fromUnix(unixNow), message.subsystem, message.category, message.text});
  // Copied so that the sink runs without sinkLock and may itself call useLogSink(). A sink just
  // replaced can therefore still receive a message.
  LogSink sink;
  {
    const base::MutexLock guard(sinkLock);
    sink = currentSink();
  }
  // An empty sink turns output off; calling it would throw.
  if (sink) sink(message);
}

LogSink useLogSink(LogSink sink) {
  const base::MutexLock guard(sinkLock);
  // After the swap the parameter holds the former sink, which the caller can install again.
  std::swap(currentSink(), sink);
  return sink;
}

}  // namespace crandle
