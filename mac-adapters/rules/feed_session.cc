/*
 * Fetches over HTTP for the rule feed, each request being a single call to platform::httpGet whose
 * outcome is repackaged as an HttpReply.
 */
#include "mac-adapters/rules/feed_session.h"

#include "platform/http/http_client.h"

namespace tarvik {
namespace {

class FeedSession final : public HttpGetting {
 public:
  std::optional<HttpReply> get(const WebAddress& address, std::size_t bodyLimit) const override {
    auto response = platform::httpGet(
        address.text(), platform::HttpGetOptions{.bodyLimit = bodyLimit,
                                                 .timeout = std::chrono::seconds(60),
                                                 .idleTimeout = std::chrono::seconds(30)});
    // Nothing means that no response came; the status is not judged here, so a 404 response is
    // passed on as a reply.
    if (!response) return std::nullopt;
    return HttpReply{.status = response->status, .body = std::move(response->body)};
  }
};

}  // namespace

std::shared_ptr<const HttpGetting> ruleFeedSession() { return std::make_shared<FeedSession>(); }

}  // namespace tarvik
