/*
 * Fetches a body over one HTTP session and follows redirects itself, one request per hop, so that
 * each target is judged before it is asked. fetch is a blocking wrapper around operation, which
 * checks the address and starts ask; on a permitted redirect ask calls itself from the reply, with
 * the same end time and a higher hop count.
 */
#include "rimvale-adapters/updates/live_update_fetch.h"

#include <future>
#include <utility>

#include "RimvaleCore/updates/update_rules.h"

namespace rimvale {

LiveUpdateFetch::LiveUpdateFetch(std::optional<std::string> trustedRoots,
                                 std::chrono::seconds whole)
    : session_({.userAgent = "Rimvale update check",
                .idleTimeout = std::chrono::seconds(kStallSeconds),
                .trustedRoots = std::move(trustedRoots)}),
      whole_(whole) {}

std::optional<base::Bytes> LiveUpdateFetch::fetch(const base::Url& url) const {
  // The callback refers to this local promise, so the function must not return before the answer
  // is set; get() waits for that. Calling this on the session's transfer thread would block the
  // thread that brings the answer.
  std::promise<std::optional<base::Bytes>> answered;
  std::future<std::optional<base::Bytes>> answer = answered.get_future();
  operation()(
      url, [&answered](std::optional<base::Bytes> bytes) { answered.set_value(std::move(bytes)); });
  return answer.get();
}

UpdateFetch LiveUpdateFetch::operation() const {
  return [this](const base::Url& url, UpdateAnswer answer) {
    if (!Updates::allowsFeed(url)) return answer(std::nullopt);
    ask(url, url.text(), std::chrono::steady_clock::now() + whole_, 0, std::move(answer));
  };
}

void LiveUpdateFetch::ask(const base::Url& asked, const std::string& address,
                          std::chrono::steady_clock::time_point end, int hop,
                          UpdateAnswer answer) const {
  // Rounded up, so 0.2 seconds left still gives the request a limit of 1 second instead of 0.
  const auto left = std::chrono::ceil<std::chrono::seconds>(end - std::chrono::steady_clock::now());
  if (left <= std::chrono::seconds::zero()) return answer(std::nullopt);
  session_.getLater(address, kBodyLimit, left,
                    [this, asked, end, hop, answer = std::move(answer)](
                        std::variant<platform::HttpBody, platform::HttpError> reply) {
                      auto* body = std::get_if<platform::HttpBody>(&reply);
                      if (body == nullptr) return answer(std::nullopt);
                      if (body->head.status == 200) return answer(std::move(body->body));
                      const auto target = body->head.redirect
                                              ? base::Url::parse(*body->head.redirect)
                                              : std::nullopt;
                      // `hop` starts at 0, so redirects are followed from hops 0 to 15 and one met
                      // at hop 16 is refused: at most 17 requests.
                      if (body->head.status / 100 != 3 || !target ||
                          !Updates::allowsRedirect(asked, *target) || hop == kMostRedirects)
                        return answer(std::nullopt);
                      ask(asked, target->text(), end, hop + 1, answer);
                    });
}

}  // namespace rimvale
