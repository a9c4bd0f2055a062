/*
 * Turns one HTTP session request into a body or nothing: an error, or a status other than 200,
 * gives nullopt.
 */
#include "Tarvik/updater/https_update_fetch.h"

namespace tarvik {

HttpsUpdateFetch::HttpsUpdateFetch(platform::HttpSessionOptions options)
    : session_(std::move(options)) {}

std::chrono::seconds HttpsUpdateFetch::deadlineFor(std::size_t limit) {
  // Whole-number division: a 1 MiB limit adds 4 seconds, and one under 256 KiB adds none.
  return kDeadline + std::chrono::seconds(limit / kSlowestBytesPerSecond);
}

std::optional<base::Bytes> HttpsUpdateFetch::get(const std::string& url, std::size_t limit) const {
  auto answer = session_.get(url, limit, {}, deadlineFor(limit));
  auto* body = std::get_if<platform::HttpBody>(&answer);
  if (body == nullptr || body->head.status != 200) return std::nullopt;
  return std::move(body->body);
}

}  // namespace tarvik
