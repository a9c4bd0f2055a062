#include "platform/http/http_session.h"

#include <curl/curl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "base/mutex.h"
#include "base/url.h"
#include "platform/http/curl_support.h"
#include "platform/http/http_quit.h"
#include "platform/http/transfer_loop.h"

namespace platform {
namespace {

// By the address's own syntax: libcurl reads "https:///a" as the host "a".
bool isHttpsWithHost(const std::string& address) {
  const auto url = base::Url::parse(address);
  return url && url->scheme() == "https" && url->host();
}

// Large bodies arrive in pieces this large: fewer writes and callbacks than libcurl's 16 KiB.
constexpr long kBufferSize = 512 * 1024;

// What the callbacks of one transfer share.
struct Transfer {
  const std::function<bool(const char*, std::size_t)>& sink;
  const HttpSession::Progress& progress;
  const std::stop_token& stop;
  std::stop_token quit = quitToken();
  CURL* curl;
  std::int64_t limit;
  std::int64_t received = 0;
  bool overLimit = false;
};

std::optional<std::int64_t> announcedLength(CURL* curl) {
  curl_off_t length = -1;
  if (curl::api().easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
      length < 0)
    return std::nullopt;
  return static_cast<std::int64_t>(length);
}

std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t length = size * count;
  // Returning less than was handed over ends the transfer at once.
  if (static_cast<std::int64_t>(length) > transfer.limit - transfer.received) {
    transfer.overLimit = true;
    return 0;
  }
  if (!transfer.sink(data, length)) return 0;
  transfer.received += static_cast<std::int64_t>(length);
  if (transfer.progress) transfer.progress(transfer.received, announcedLength(transfer.curl));
  return length;
}

// Called often during a transfer and at least once a second while it waits; non-zero ends it.
bool isStopped(const Transfer& transfer) {
  return transfer.stop.stop_requested() || transfer.quit.stop_requested();
}

int lookAtStop(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return isStopped(*static_cast<Transfer*>(context)) ? 1 : 0;
}

HttpError errorOf(CURLcode code, const Transfer& transfer) {
  if (isStopped(transfer)) return HttpError::cancelled;
  switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
      return HttpError::cancelled;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpError::overLimit;
    case CURLE_WRITE_ERROR:
      return transfer.overLimit ? HttpError::overLimit : HttpError::transport;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpError::timedOut;
    case CURLE_PARTIAL_FILE:
      return HttpError::shortBody;
    default:
      return HttpError::transport;
  }
}

bool writeAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t wrote = ::write(fd, data, length);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    data += wrote;
    length -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// Sets `curl` up for a GET of `url` under the session's rules, its callbacks reaching
// `transfer`; false when libcurl refuses an option.
bool prepared(CURL* curl, const std::string& url, Transfer& transfer,
              const HttpSessionOptions& options, CURLSH* share, std::chrono::seconds deadline) {
  const long idle = static_cast<long>(options.idleTimeout.count());
  const long whole = static_cast<long>(deadline.count());
  // curl keeps and sends no cookies unless a cookie file or jar is set, caches nothing, and
  // asks for no encoding unless told.
  bool set =
      curl::api().easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_SHARE, share) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent.c_str()) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, idle) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_TIMEOUT, whole) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, idle) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                              static_cast<curl_off_t>(transfer.limit)) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_BUFFERSIZE, kBufferSize) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_WRITEFUNCTION, receiveBody) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_WRITEDATA, &transfer) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, lookAtStop) == CURLE_OK &&
      curl::api().easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK;
  if (set && options.trustedRoots)
    set =
        curl::api().easy_setopt(curl, CURLOPT_CAINFO, options.trustedRoots->c_str()) == CURLE_OK &&
        curl::api().easy_setopt(curl, CURLOPT_CAPATH, nullptr) == CURLE_OK;
  return set;
}

// What a transfer that ended with `code` answered.
std::variant<HttpHead, HttpError> outcomeOf(const Transfer& transfer, CURLcode code) {
  if (code != CURLE_OK) return errorOf(code, transfer);
  CURL* const curl = transfer.curl;
  HttpHead head;
  if (curl::api().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &head.status) != CURLE_OK)
    return HttpError::transport;
  head.contentLength = announcedLength(curl);
  char* target = nullptr;
  if (curl::api().easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target) == CURLE_OK &&
      target != nullptr)
    head.redirect = std::string(target);
  return head;
}

// A GET carried by the session's transfer loop: what its callbacks reach, alive until it is
// answered.
struct Later {
  Later(std::int64_t limit, HttpSession::Answer done)
      : handle(curl::api().easy_init()),
        transfer{
            .sink = sink, .progress = progress, .stop = stop, .curl = handle.get(), .limit = limit},
        answer(std::move(done)) {}
  Later(const Later&) = delete;
  Later& operator=(const Later&) = delete;

  base::Bytes body;
  const std::function<bool(const char*, std::size_t)> sink = [this](const char* data,
                                                                    std::size_t length) {
    body.insert(body.end(), data, data + length);
    return true;
  };
  const HttpSession::Progress progress;
  const std::stop_token stop;
  const curl::Handle<CURL> handle;
  Transfer transfer;
  const HttpSession::Answer answer;
};

}  // namespace

// The share handle of a session, made on first use; libcurl asks for its locks by kind.
struct HttpSession::Shared {
  base::Mutex making;
  CURLSH* share TARVIK_GUARDED_BY(making) = nullptr;
  std::array<base::Mutex, CURL_LOCK_DATA_LAST> locks;
  // Carries the requests of `getLater`; its transfers use the share, so it ends first.
  std::optional<curl::TransferLoop> loop{std::in_place};

  ~Shared() {
    loop.reset();
    if (share != nullptr) curl::api().share_cleanup(share);
  }

  // libcurl pairs each lock with an unlock in a call of its own, out of the check's sight.
  static void lock(CURL*, curl_lock_data data, curl_lock_access,
                   void* context) TARVIK_NO_THREAD_SAFETY_ANALYSIS {
    static_cast<Shared*>(context)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* context) TARVIK_NO_THREAD_SAFETY_ANALYSIS {
    static_cast<Shared*>(context)->locks[data].unlock();
  }

  // Only name look-ups are shared. Cookies never are; nor are connections, whose shared cache
  // libcurl does not make safe for transfers on concurrent threads; nor are TLS sessions, whose
  // certificate chains concurrent resumptions copy and free under OpenSSL's own reference
  // counts, which the thread checker cannot see. A handshake per request costs little here.
  CURLSH* get() {
    const base::MutexLock guard(making);
    if (share != nullptr) return share;
    CURLSH* made = curl::api().share_init();
    if (made == nullptr) return nullptr;
    curl::api().share_setopt(made, CURLSHOPT_LOCKFUNC, &Shared::lock);
    curl::api().share_setopt(made, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
    curl::api().share_setopt(made, CURLSHOPT_USERDATA, this);
    curl::api().share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    share = made;
    return share;
  }
};

HttpSession::HttpSession(HttpSessionOptions options)
    : options_(std::move(options)), shared_(std::make_unique<Shared>()) {}

HttpSession::~HttpSession() = default;

std::variant<HttpBody, HttpError> HttpSession::get(
    const std::string& url, std::size_t limit, std::stop_token stop,
    std::optional<std::chrono::seconds> deadline) const {
  base::Bytes body;
  const Sink sink = [&body](const char* data, std::size_t length) {
    body.insert(body.end(), data, data + length);
    return true;
  };
  auto head = perform(url, static_cast<std::int64_t>(limit), sink, {}, stop,
                      deadline.value_or(options_.deadline));
  if (auto* error = std::get_if<HttpError>(&head)) return *error;
  return HttpBody{std::get<HttpHead>(std::move(head)), std::move(body)};
}

std::variant<HttpHead, HttpError> HttpSession::download(const std::string& url, int fd,
                                                        std::int64_t limit,
                                                        const Progress& progress,
                                                        std::stop_token stop) const {
  const Sink sink = [fd](const char* data, std::size_t length) {
    return writeAll(fd, data, length);
  };
  return perform(url, limit, sink, progress, stop, options_.deadline);
}

std::variant<HttpHead, HttpError> HttpSession::perform(const std::string& url, std::int64_t limit,
                                                       const Sink& sink, const Progress& progress,
                                                       const std::stop_token& stop,
                                                       std::chrono::seconds deadline) const {
  if (!curl::ready() || !isHttpsWithHost(url)) return HttpError::refused;
  if (stop.stop_requested() || quitToken().stop_requested()) return HttpError::cancelled;
  const curl::Handle<CURL> handle(curl::api().easy_init());
  CURLSH* const share = shared_->get();
  if (!handle || share == nullptr) return HttpError::transport;
  Transfer transfer{
      .sink = sink, .progress = progress, .stop = stop, .curl = handle.get(), .limit = limit};
  if (!prepared(handle.get(), url, transfer, options_, share, deadline))
    return HttpError::transport;
  return outcomeOf(transfer, curl::api().easy_perform(handle.get()));
}

void HttpSession::getLater(const std::string& url, std::size_t limit, std::chrono::seconds deadline,
                           Answer answer) const {
  if (!curl::ready() || !isHttpsWithHost(url)) return answer(HttpError::refused);
  if (quitToken().stop_requested()) return answer(HttpError::cancelled);
  auto later = std::make_shared<Later>(static_cast<std::int64_t>(limit), std::move(answer));
  CURLSH* const share = shared_->get();
  if (!later->handle || share == nullptr ||
      !prepared(later->handle.get(), url, later->transfer, options_, share, deadline))
    return later->answer(HttpError::transport);
  shared_->loop->add(later->handle.get(), [later](CURLcode code) {
    auto head = outcomeOf(later->transfer, code);
    if (auto* error = std::get_if<HttpError>(&head)) return later->answer(*error);
    later->answer(HttpBody{std::get<HttpHead>(std::move(head)), std::move(later->body)});
  });
}

}  // namespace platform
