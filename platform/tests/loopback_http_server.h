#ifndef TARVIK_PLATFORM_TESTS_LOOPBACK_HTTP_SERVER_H_
#define TARVIK_PLATFORM_TESTS_LOOPBACK_HTTP_SERVER_H_

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: fixed answers by path, every request recorded,
// each connection served on a thread of its own. Plain, or TLS with a key and a self-signed
// certificate for "127.0.0.1" and "localhost" made at construction, whose PEM file the client
// trusts in place of the system's roots. It listens on a free port from construction and stops
// when destroyed or told to; it never reaches beyond the loopback address. Whoever includes it
// links OpenSSL::SSL.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/mutex.h"
#include "platform/tests/temporary_folder.h"

namespace platform::testing {

struct HttpAnswer {
  int status = 200;
  std::string body = {};
  std::vector<std::string> headers = {};  // extra header lines, such as "Location: /x"
  bool lengthless = false;  // no Content-Length: the body ends where the connection closes
  // A Content-Length other than the body's own (a body shorter than announced).
  std::optional<std::size_t> announced = {};
  // Silence after the headers, before the body.
  std::chrono::milliseconds silence{0};
  // The body in pieces of this many bytes with `pause` between them (0: all at once).
  std::size_t piece = 0;
  std::chrono::milliseconds pause{0};
  // In place of `body`: this many bytes made while sending, for bodies too large to hold.
  std::uint64_t generated = 0;
};

struct HttpRequestSeen {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
};

// What a TLS server proves itself with.
struct TlsIdentity {
  std::shared_ptr<EVP_PKEY> key;
  std::shared_ptr<X509> certificate;

  // A new P-256 key and a self-signed certificate naming 127.0.0.1 and localhost.
  static TlsIdentity loopback() {
    TlsIdentity identity;
    identity.key = {EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free};
    identity.certificate = {X509_new(), X509_free};
    X509* certificate = identity.certificate.get();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24);
    X509_set_pubkey(certificate, identity.key.get());
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                     std::pair{NID_subject_key_identifier, "hash"}}) {
      X509V3_CTX context;
      X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
      X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
      if (extension == nullptr || X509_add_ext(certificate, extension, -1) != 1)
        ADD_FAILURE() << "certificate extension";
      X509_EXTENSION_free(extension);
    }
    if (X509_sign(certificate, identity.key.get(), EVP_sha256()) <= 0)
      ADD_FAILURE() << "certificate signature";
    return identity;
  }

  std::string certificatePem() const {
    std::unique_ptr<BIO, decltype(&BIO_free_all)> bio(BIO_new(BIO_s_mem()), BIO_free_all);
    PEM_write_bio_X509(bio.get(), certificate.get());
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
  }
};

class LoopbackHttpServer {
 public:
  enum class Transport { plain, tls };

  explicit LoopbackHttpServer(Transport transport = Transport::plain) {
    if (transport == Transport::tls) startTls();
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackHttpServer() { stop(); }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Stops listening (later connections are refused) and ends every connection.
  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
    std::vector<std::thread> serving;
    {
      const base::MutexLock guard(lock_);
      serving.swap(serving_);
    }
    for (std::thread& connection : serving) connection.join();
  }

  // Answers GET `path` with `answer`; unknown paths get 404.
  void answer(const std::string& path, HttpAnswer answer) {
    const base::MutexLock guard(lock_);
    answers_[path] = std::move(answer);
  }
  std::string url(const std::string& path) const { return urlOn("127.0.0.1", path); }
  // The address of `path` under another name of this machine, such as "localhost".
  std::string urlOn(const std::string& host, const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://" + host + ":" + std::to_string(port_) + path;
  }
  int port() const { return port_; }
  // The PEM file of the certificate a TLS client must trust.
  const std::string& rootsFile() const { return rootsFile_; }
  std::vector<HttpRequestSeen> requests() const {
    const base::MutexLock guard(lock_);
    return requests_;
  }
  std::vector<std::string> paths() const {
    std::vector<std::string> paths;
    for (const auto& request : requests()) paths.push_back(request.path);
    return paths;
  }
  int connections() const { return connections_; }

 private:
  // One connection's way in and out: the socket itself, or TLS over it.
  class Channel {
   public:
    Channel(int socket, SSL* tls) : socket_(socket), tls_(tls) {}
    ~Channel() {
      if (tls_ != nullptr) {
        SSL_shutdown(tls_);
        SSL_free(tls_);
      }
      ::close(socket_);
    }
    bool accept() { return tls_ == nullptr || SSL_accept(tls_) == 1; }
    // Waits up to half a second for bytes.
    long receive(char* buffer, std::size_t size) {
      if (tls_ == nullptr || SSL_pending(tls_) == 0) {
        pollfd waiting{.fd = socket_, .events = POLLIN, .revents = 0};
        if (::poll(&waiting, 1, 500) <= 0) return -1;
      }
      if (tls_ != nullptr) return SSL_read(tls_, buffer, static_cast<int>(size));
      return ::recv(socket_, buffer, size, 0);
    }
    bool send(const std::string& bytes) {
      for (std::size_t sent = 0; sent < bytes.size();) {
        const std::size_t left = bytes.size() - sent;
        const long wrote = tls_ != nullptr
                               ? SSL_write(tls_, bytes.data() + sent,
                                           static_cast<int>(std::min<std::size_t>(left, 1 << 20)))
                               : ::send(socket_, bytes.data() + sent, left, MSG_NOSIGNAL);
        if (wrote <= 0) return false;  // the client stopped reading
        sent += static_cast<std::size_t>(wrote);
      }
      return true;
    }

   private:
    int socket_;
    SSL* tls_;
  };

  void startTls() {
    // TLS writes to a client that hung up would raise SIGPIPE; plain sends pass MSG_NOSIGNAL.
    ::signal(SIGPIPE, SIG_IGN);
    tls_ = {SSL_CTX_new(TLS_server_method()), SSL_CTX_free};
    identity_ = TlsIdentity::loopback();
    if (!tls_ || SSL_CTX_use_certificate(tls_.get(), identity_.certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(tls_.get(), identity_.key.get()) != 1)
      ADD_FAILURE() << "cannot set up TLS";
    rootsFile_ = folder_.at("roots.pem");
    std::ofstream(rootsFile_) << identity_.certificatePem();
  }

  void serve() {
    while (!stopping_) {
      pollfd waiting{.fd = listener_, .events = POLLIN, .revents = 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      ++connections_;
      const base::MutexLock guard(lock_);
      serving_.emplace_back([this, connection] {
        // A client that goes quiet cannot hold the server past its stop.
        const timeval limit{.tv_sec = 5, .tv_usec = 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        SSL* tls = tls_ ? SSL_new(tls_.get()) : nullptr;
        if (tls != nullptr) SSL_set_fd(tls, connection);
        Channel channel(connection, tls);
        if (channel.accept()) handle(channel);
      });
    }
  }

  void handle(Channel& channel) {
    std::string received;
    char buffer[4096];
    while (received.find("\r\n\r\n") == std::string::npos && received.size() < 65536) {
      const long read = channel.receive(buffer, sizeof buffer);
      if (read <= 0) return;
      received.append(buffer, static_cast<std::size_t>(read));
    }
    HttpRequestSeen request = parse(received.substr(0, received.find("\r\n\r\n")));
    HttpAnswer answer{.status = 404, .body = "not here"};
    {
      const base::MutexLock guard(lock_);
      requests_.push_back(request);
      if (const auto found = answers_.find(request.path); found != answers_.end())
        answer = found->second;
    }
    const std::uint64_t size = answer.generated > 0 ? answer.generated : answer.body.size();
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) +
                       "\r\nConnection: close\r\n";
    const bool bodiless = answer.status == 204 || answer.status == 304;
    if (!bodiless && !answer.lengthless)
      head += "Content-Length: " + std::to_string(answer.announced.value_or(size)) + "\r\n";
    for (const std::string& header : answer.headers) head += header + "\r\n";
    head += "\r\n";
    if (!channel.send(head) || bodiless) return;
    if (!pauseFor(answer.silence)) return;
    sendBody(channel, answer, size);
  }

  void sendBody(Channel& channel, const HttpAnswer& answer, std::uint64_t size) {
    const std::size_t piece =
        answer.piece > 0 ? answer.piece : (answer.generated > 0 ? 1 << 20 : size);
    const std::string generated(answer.generated > 0 ? piece : 0, 'x');
    for (std::uint64_t sent = 0; sent < size; sent += piece) {
      const std::size_t length =
          static_cast<std::size_t>(std::min<std::uint64_t>(piece, size - sent));
      const std::string bytes =
          answer.generated > 0 ? generated.substr(0, length) : answer.body.substr(sent, length);
      if (!channel.send(bytes)) return;
      if (sent + length < size && !pauseFor(answer.pause)) return;
    }
  }

  // Waits, unless the server stops first.
  bool pauseFor(std::chrono::milliseconds pause) {
    const auto end = std::chrono::steady_clock::now() + pause;
    while (std::chrono::steady_clock::now() < end) {
      if (stopping_) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  static HttpRequestSeen parse(const std::string& head) {
    HttpRequestSeen request;
    std::size_t start = 0;
    for (bool first = true; start < head.size(); first = false) {
      std::size_t end = head.find("\r\n", start);
      if (end == std::string::npos) end = head.size();
      const std::string line = head.substr(start, end - start);
      start = end + 2;
      if (first) {
        const std::size_t space = line.find(' ');
        request.method = line.substr(0, space);
        request.path = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
        continue;
      }
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      request.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    return request;
  }

  static std::string reason(int status) {
    switch (status) {
      case 200:
        return "OK";
      case 204:
        return "No Content";
      case 301:
        return "Moved Permanently";
      case 302:
        return "Found";
      case 304:
        return "Not Modified";
      case 404:
        return "Not Found";
      default:
        return "Status";
    }
  }

  TemporaryFolder folder_;
  std::shared_ptr<SSL_CTX> tls_;
  TlsIdentity identity_;
  std::string rootsFile_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> connections_ = 0;
  std::thread thread_;
  mutable base::Mutex lock_;
  std::map<std::string, HttpAnswer> answers_ TARVIK_GUARDED_BY(lock_);
  std::vector<HttpRequestSeen> requests_ TARVIK_GUARDED_BY(lock_);
  std::vector<std::thread> serving_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace platform::testing

#endif  // TARVIK_PLATFORM_TESTS_LOOPBACK_HTTP_SERVER_H_
