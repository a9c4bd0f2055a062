/*
 * Builds the service's refusals in two forms: a bare reason the caller can tell apart, or `failed`
 * with a text saying which step went wrong.
 */
#ifndef TARVIK_MAC_ADAPTERS_HELPER_SERVICE_SERVICE_REPLIES_H_
#define TARVIK_MAC_ADAPTERS_HELPER_SERVICE_SERVICE_REPLIES_H_

// The service's replies that carry a refusal.

#include <string>

#include "TarvikCore/helper/root_helper_reply.h"

namespace tarvik::service_replies {

inline RootHelperReply refused(RootHelperRefusal refusal) {
  return RootHelperReply{.refusal = refusal};
}

inline RootHelperReply failed(std::string detail) {
  return RootHelperReply{.refusal = RootHelperRefusal::failed, .detail = std::move(detail)};
}

}  // namespace tarvik::service_replies

#endif  // TARVIK_MAC_ADAPTERS_HELPER_SERVICE_SERVICE_REPLIES_H_
