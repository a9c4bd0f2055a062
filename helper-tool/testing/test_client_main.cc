// A test client of the helper: sends one request and prints the reply. Built for tests only,
// never installed; the tests' configurations name it as the helper's application.
//
//   tarvik-helper-test-client SOCKET --raw BYTES      sends BYTES as they are and prints the
//                                                     reply's bytes
//   tarvik-helper-test-client SOCKET --request JSON   sends the decoded request through the
//                                                     application's client and prints the reply
//
// Exit status 0 with a reply, 1 without one (the reason on standard error), 64 on misuse.

#include <iostream>
#include <string>
#include <string_view>
#include <variant>

#include "base/json.h"
#include "mac-adapters/helper/root_helper_client.h"
#include "platform/helper_socket/helper_connection.h"

namespace {

constexpr double kTimeout = 10.0;

int sendRaw(const std::string& socket, std::string_view bytes) {
  auto reply = platform::exchangeWithHelper(socket, bytes, kTimeout);
  if (const auto* failure = std::get_if<platform::HelperExchangeFailure>(&reply)) {
    std::cerr << failure->detail << "\n";
    return 1;
  }
  std::cout << std::get<std::string>(reply);
  return 0;
}

int sendRequest(const std::string& socket, std::string_view json) {
  const auto request = base::parseJsonAs<tarvik::RootHelperRequest>(json);
  if (!request) {
    std::cerr << "not a request\n";
    return 64;
  }
  const auto reply = tarvik::RootHelperClient::send(*request, kTimeout, socket, 0);
  std::cout << base::compactJson(base::toJson(reply));
  return 0;
}

}  // namespace

int main(int count, char** arguments) {
  if (count != 4) {
    std::cerr << "usage: tarvik-helper-test-client SOCKET --raw BYTES | --request JSON\n";
    return 64;
  }
  const std::string_view mode = arguments[2];
  if (mode == "--raw") return sendRaw(arguments[1], arguments[3]);
  if (mode == "--request") return sendRequest(arguments[1], arguments[3]);
  std::cerr << "unknown mode " << mode << "\n";
  return 64;
}
