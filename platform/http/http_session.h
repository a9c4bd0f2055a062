#ifndef TARVIK_PLATFORM_HTTP_HTTP_SESSION_H_
#define TARVIK_PLATFORM_HTTP_HTTP_SESSION_H_

// HTTPS GET over libcurl for callers that judge each answer themselves: the rules of every
// download from the outside (HTTPS only, the server's certificate and name verified, no cookie
// kept or sent, nothing cached, no Accept-Encoding) with redirects never followed by libcurl: a
// 3xx answer carries its absolute target, and the caller decides whether to ask again. A
// transfer that receives nothing for the idle time-out fails, and so does one that is not done
// by its deadline, however slowly bytes still arrive. Every request ends on its own stop token
// and on the one that quitting trips (platform/http/http_quit.h). One session shares its name
// look-ups between requests (each request has a connection and a TLS session of its own); every
// request may be made from any thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>

#include "base/bytes.h"

namespace platform {

struct HttpSessionOptions {
  std::string userAgent = "Tarvik";
  // The longest wait for a connection or for more data.
  std::chrono::seconds idleTimeout{30};
  // The longest a whole request may take, unless the request names its own.
  std::chrono::seconds deadline{60};
  // For tests only: a PEM file of the roots to trust in place of the system's.
  std::optional<std::string> trustedRoots = {};
};

// What an answer says about itself.
struct HttpHead {
  long status = 0;
  std::optional<std::string> redirect = {};        // the absolute target of a 3xx answer
  std::optional<std::int64_t> contentLength = {};  // as announced
};

// Why a request gave no answer.
enum class HttpError {
  refused,    // not an https address with a host: nothing was sent
  cancelled,  // the stop token asked for the end
  overLimit,  // the body grew past its limit
  timedOut,   // nothing arrived for the idle time-out, or the deadline passed
  shortBody,  // the connection ended before the announced length
  transport,  // no connection, a TLS failure, a broken answer, a failed write
};

struct HttpBody {
  HttpHead head;
  base::Bytes body;
};

class HttpSession {
 public:
  // Bytes received so far and the announced length, after each piece of the body.
  using Progress = std::function<void(std::int64_t received, std::optional<std::int64_t> length)>;

  explicit HttpSession(HttpSessionOptions options = {});
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // The answer with its body in memory, at most `limit` bytes of it, within `deadline` (the
  // session's when none is given).
  std::variant<HttpBody, HttpError> get(
      const std::string& url, std::size_t limit, std::stop_token stop = {},
      std::optional<std::chrono::seconds> deadline = std::nullopt) const;

  // What `get` answers, handed to `answer` later; the call returns at once. Every such request
  // of the session is carried by one thread of its own, all of them at once (an event loop over
  // libcurl's multi interface), and `answer` is called on that thread, so it must not wait for
  // another answer of the session; it may ask again. Requests not answered when the session
  // goes are answered `cancelled`.
  using Answer = std::function<void(std::variant<HttpBody, HttpError>)>;
  void getLater(const std::string& url, std::size_t limit, std::chrono::seconds deadline,
                Answer answer) const;

  // The answer with its body written to `fd` where it stands, at most `limit` bytes of it.
  std::variant<HttpHead, HttpError> download(const std::string& url, int fd, std::int64_t limit,
                                             const Progress& progress,
                                             std::stop_token stop = {}) const;

 private:
  struct Shared;
  using Sink = std::function<bool(const char*, std::size_t)>;

  std::variant<HttpHead, HttpError> perform(const std::string& url, std::int64_t limit,
                                            const Sink& sink, const Progress& progress,
                                            const std::stop_token& stop,
                                            std::chrono::seconds deadline) const;

  HttpSessionOptions options_;
  std::unique_ptr<Shared> shared_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_HTTP_HTTP_SESSION_H_
