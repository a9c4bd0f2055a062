#ifndef TARVIK_RIMVALE_ADAPTERS_HELPER_HELPER_HOST_H_
#define TARVIK_RIMVALE_ADAPTERS_HELPER_HELPER_HOST_H_

// The host loop of the removal tool's root helper over the shared transport: each accepted
// connection is checked before a byte of it is read (the peer check of platform/helper_socket:
// its uid, its pidfd and its executable, the accepted program); a caller that fails gets
// {"refusal":"callerRejected"} and is closed. A caller that passes sends one request frame
// within the read deadline and gets one reply frame: the service's answer, with the peer's
// own uid from SO_PEERCRED as the caller, never a word of the request. At most `connections`
// are served at once; further ones wait in the backlog.

#include <stop_token>

#include "platform/helper_socket/peer_check.h"
#include "rimvale-adapters/helper/helper_service.h"

namespace rimvale {

struct HelperHostLimits {
  double readSeconds = 5;  // for the whole request frame
  int connections = 8;
};

// Serves connections of the listening socket `listener` until `stop` is asked or the listener
// fails (closed, or not listening), then waits for the connections under way.
void serveHelper(int listener, const platform::PeerRule& callers, const HelperService& service,
                 std::stop_token stop, HelperHostLimits limits = {});

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_HELPER_HELPER_HOST_H_
