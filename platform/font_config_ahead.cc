/*
 * Starts `FcInit` on a thread from the constructor and joins it in the destructor, which has
 * nothing to join when the library or the call was not found.
 */
#include "platform/font_config_ahead.h"

#include <optional>

#include "platform/shared_library.h"

namespace platform {

FontConfigAhead::FontConfigAhead() {
  const std::optional<SharedLibrary> library = SharedLibrary::load("libfontconfig.so.1");
  int (*init)() = nullptr;
  if (library && library->find(init, "FcInit")) thread_ = std::thread([init] { init(); });
}

FontConfigAhead::~FontConfigAhead() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform
