#include "rimvale-adapters/updates/live_update_fetch.h"

#include <thread>

#include "RimvaleCore/updates/update_rules.h"

namespace rimvale {

LiveUpdateFetch::LiveUpdateFetch(std::optional<std::string> trustedRoots,
                                 std::chrono::seconds whole)
    : session_({.userAgent = "Rimvale update check",
                .idleTimeout = std::chrono::seconds(kStallSeconds),
                .trustedRoots = std::move(trustedRoots)}),
      whole_(whole) {}

std::optional<base::Bytes> LiveUpdateFetch::fetch(const base::Url& url) const {
  if (!Updates::allowsFeed(url)) return std::nullopt;
  const auto end = std::chrono::steady_clock::now() + whole_;
  std::string address = url.text();
  for (int hop = 0;; ++hop) {
    const auto left =
        std::chrono::ceil<std::chrono::seconds>(end - std::chrono::steady_clock::now());
    if (left <= std::chrono::seconds::zero()) return std::nullopt;
    auto answer = session_.get(address, kBodyLimit, {}, left);
    auto* body = std::get_if<platform::HttpBody>(&answer);
    if (body == nullptr) return std::nullopt;
    if (body->head.status == 200) return std::move(body->body);
    const auto target = body->head.redirect ? base::Url::parse(*body->head.redirect) : std::nullopt;
    if (body->head.status / 100 != 3 || !target || !Updates::allowsRedirect(url, *target) ||
        hop == kMostRedirects)
      return std::nullopt;
    address = target->text();
  }
}

UpdateFetch LiveUpdateFetch::operation() const {
  return [this](const base::Url& url, UpdateAnswer answer) {
    // The answer is the thread's last use of this fetcher, so a check that has every answer
    // leaves nothing running that needs it.
    std::thread([this, url, answer = std::move(answer)] { answer(fetch(url)); }).detach();
  };
}

}  // namespace rimvale
