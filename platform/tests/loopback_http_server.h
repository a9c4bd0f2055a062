#ifndef TARVIK_PLATFORM_TESTS_LOOPBACK_HTTP_SERVER_H_
#define TARVIK_PLATFORM_TESTS_LOOPBACK_HTTP_SERVER_H_

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: fixed answers by path, one connection at a
// time, every request recorded. It listens on a free port from construction and stops when
// destroyed; it never reaches beyond the loopback address.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

struct HttpAnswer {
  int status = 200;
  std::string body;
  std::vector<std::string> headers = {};  // extra header lines, such as "Location: /x"
  bool lengthless = false;  // no Content-Length: the body ends where the connection closes
};

struct HttpRequestSeen {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
};

class LoopbackHttpServer {
 public:
  LoopbackHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackHttpServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Answers GET `path` with `answer`; unknown paths get 404.
  void answer(const std::string& path, HttpAnswer answer) {
    const std::lock_guard guard(lock_);
    answers_[path] = std::move(answer);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<HttpRequestSeen> requests() const {
    const std::lock_guard guard(lock_);
    return requests_;
  }
  std::vector<std::string> paths() const {
    std::vector<std::string> paths;
    for (const auto& request : requests()) paths.push_back(request.path);
    return paths;
  }

 private:
  void serve() {
    while (!stopping_) {
      pollfd waiting{.fd = listener_, .events = POLLIN, .revents = 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      handle(connection);
      ::close(connection);
    }
  }

  void handle(int connection) {
    std::string received;
    char buffer[4096];
    while (received.find("\r\n\r\n") == std::string::npos && received.size() < 65536) {
      pollfd waiting{.fd = connection, .events = POLLIN, .revents = 0};
      if (::poll(&waiting, 1, 500) <= 0) return;
      const ssize_t read = ::recv(connection, buffer, sizeof buffer, 0);
      if (read <= 0) return;
      received.append(buffer, static_cast<std::size_t>(read));
    }
    HttpRequestSeen request = parse(received.substr(0, received.find("\r\n\r\n")));
    HttpAnswer answer{.status = 404, .body = "not here"};
    {
      const std::lock_guard guard(lock_);
      requests_.push_back(request);
      if (const auto found = answers_.find(request.path); found != answers_.end())
        answer = found->second;
    }
    std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) +
                        "\r\nConnection: close\r\n";
    if (answer.status != 304 && !answer.lengthless)
      reply += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    for (const std::string& header : answer.headers) reply += header + "\r\n";
    reply += "\r\n";
    if (answer.status != 304) reply += answer.body;
    for (std::size_t sent = 0; sent < reply.size();) {
      const ssize_t wrote =
          ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (wrote <= 0) return;  // the client stopped reading
      sent += static_cast<std::size_t>(wrote);
    }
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

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
  mutable std::mutex lock_;
  std::map<std::string, HttpAnswer> answers_;
  std::vector<HttpRequestSeen> requests_;
};

}  // namespace platform::testing

#endif  // TARVIK_PLATFORM_TESTS_LOOPBACK_HTTP_SERVER_H_
