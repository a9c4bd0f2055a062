/*
 * Remembers one thread id for the whole process, against which later callers compare their own.
 */
#include "base/main_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace base {
namespace {

// The default id belongs to no running thread and means none is registered; atomic because
// different threads read it.
std::atomic<std::thread::id> registered{};

}  // namespace

void registerMainThread() { registered.store(std::this_thread::get_id()); }

bool isMainThread() {
  const std::thread::id main = registered.load();
  return main != std::thread::id() && main == std::this_thread::get_id();
}

void requireOffMainThread(const char* caller) {
  if (!isMainThread()) return;
  std::fprintf(stderr, "%s must not run on the main thread\n", caller);
  std::abort();
}

}  // namespace base
