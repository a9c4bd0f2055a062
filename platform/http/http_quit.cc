/*
 * Keeps one stop source for the whole process, made on first use and never reset.
 */
#include "platform/http/http_quit.h"

namespace platform {
namespace {

std::stop_source& quitting() {
  static std::stop_source source;
  return source;
}

}  // namespace

void stopAllRequests() { quitting().request_stop(); }

std::stop_token quitToken() { return quitting().get_token(); }

}  // namespace platform
