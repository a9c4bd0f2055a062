#ifndef TARVIK_HELPER_TOOL_CORE_REQUEST_ANSWER_H_
#define TARVIK_HELPER_TOOL_CORE_REQUEST_ANSWER_H_

// One request's bytes in, one reply's bytes out.

#include <functional>
#include <string>
#include <string_view>

#include "TarvikCore/helper/root_helper_reply.h"
#include "TarvikCore/helper/root_helper_request.h"

namespace tarvik::helper {

// What carries out one decoded request.
using Service = std::function<RootHelperReply(const RootHelperRequest&)>;
// Whether the caller of a request still waits for its reply.
using CallerWaits = std::function<bool()>;
// Builds a new service for every request, told how to see whether its caller still waits.
using ServiceFactory = std::function<Service(CallerWaits)>;

// The encoded reply to `request`: bytes that do not decode as a request get exactly
// {"refusal":"badID"} (the refusal's name is the protocol's, kept though it names no id) and
// no service is built; otherwise a new service from `services`, given `callerWaits`, answers. A
// reply that cannot be encoded is sent as no bytes at all.
std::string answerRequest(std::string_view request, const ServiceFactory& services,
                          CallerWaits callerWaits = {});

}  // namespace tarvik::helper

#endif  // TARVIK_HELPER_TOOL_CORE_REQUEST_ANSWER_H_
