/*
 * Decodes a request, has a fresh service answer it and encodes the reply, turning a standard
 * exception on the way into an empty reply.
 */
#include "helper-tool/core/request_answer.h"

#include <exception>
#include <optional>
#include <utility>

#include "base/json.h"

namespace tarvik::helper {
namespace {

RootHelperReply replyTo(std::string_view bytes, const ServiceFactory& services,
                        CallerWaits callerWaits) {
  const auto request = base::parseJsonAs<RootHelperRequest>(bytes);
  if (!request) return RootHelperReply{.refusal = RootHelperRefusal::badID};
  return services(std::move(callerWaits))(*request);
}

}  // namespace

std::string answerRequest(std::string_view request, const ServiceFactory& services,
                          CallerWaits callerWaits) {
  // An exception that left here would end the process, since the server calls this on a detached
  // thread.
  try {
    return base::compactJson(base::toJson(replyTo(request, services, std::move(callerWaits))));
  } catch (const std::exception&) {
    return std::string();
  }
}

}  // namespace tarvik::helper
