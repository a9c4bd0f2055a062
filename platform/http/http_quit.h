#ifndef TARVIK_PLATFORM_HTTP_HTTP_QUIT_H_
#define TARVIK_PLATFORM_HTTP_HTTP_QUIT_H_

// The one stop that quitting trips. Every HTTP request of the process watches it beside its own
// stop token: once tripped, requests under way end within about a second (libcurl looks at it
// at least once a second, also while it waits for a connection or for data) and later ones are
// not made, so no request keeps the program from ending.

#include <stop_token>

namespace platform {

// Trips the stop for good. Safe on any thread.
void stopAllRequests();

// The stop that `stopAllRequests` trips.
std::stop_token quitToken();

}  // namespace platform

#endif  // TARVIK_PLATFORM_HTTP_HTTP_QUIT_H_
