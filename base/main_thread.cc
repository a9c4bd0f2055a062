#include "base/main_thread.h"

#include <atomic>
#include <thread>

namespace base {
namespace {

std::atomic<std::thread::id> registered{};

}  // namespace

void registerMainThread() { registered.store(std::this_thread::get_id()); }

bool isMainThread() {
  const std::thread::id main = registered.load();
  return main != std::thread::id() && main == std::this_thread::get_id();
}

}  // namespace base
