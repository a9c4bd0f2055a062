/*
 * Opens a raw Unix socket to a bus, authenticates on it, and sends hand-built Hello and
 * RequestName messages to take a name. The constructor does all of this while blocking, and a step
 * that fails returns early with served_ still false. BusCall builds the bytes, sendAll writes
 * them, and readLine and readUntil wait for the answers. After that nothing reads the socket. It
 * stays open until the destructor, because the bus ties the name to the connection.
 */
#include "CrandleUI/testing/silent_status_watcher.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace crandle::ui::testing {
namespace {

// Limits one poll, not the whole exchange: readLine starts it again for each byte and readUntil
// for each chunk.
constexpr int kWaitMs = 5'000;

// One method call to the bus itself, little-endian, as the D-Bus specification lays it out.
class BusCall {
 public:
  BusCall(const std::string& member, std::uint32_t serial) : serial_(serial) {
    // Codes 1, 2, 3 and 6 are the path, interface, member and destination; 'o' marks an object
    // path and 's' a string.
    field(1, 'o', "/org/freedesktop/DBus");
    field(2, 's', "org.freedesktop.DBus");
    field(3, 's', member);
    field(6, 's', "org.freedesktop.DBus");
  }

  // A body of one text and one number ("su").
  void textAndNumber(const std::string& text, std::uint32_t number) {
    signature_ = "su";
    putText(body_, text);
    // The padding counts from the body's start, which bytes() puts on an 8-byte boundary. A
    // 29-character text takes 4 + 29 + 1 = 34 bytes, so two zeros follow and the number sits at
    // offset 36.
    align(body_, 4);
    putNumber(body_, number);
  }

  // Call it once per object: it appends the signature field to fields_, so a second call would add
  // that field again.
  std::vector<char> bytes() {
    if (!signature_.empty()) {
      align(fields_, 8);
      // Field 8 is the body's signature, whose own type is "g". A call without a body, such as
      // Hello, leaves it out.
      fields_.push_back(8);
      putSignature(fields_, "g");
      putSignature(fields_, signature_);
    }
    // Little-endian, a method call, no flags, protocol version 1.
    std::vector<char> message = {'l', 1, 0, 1};
    putNumber(message, static_cast<std::uint32_t>(body_.size()));
    putNumber(message, serial_);
    // This length leaves out the padding between the fields and the body, as the protocol asks;
    // the align below adds it.
    putNumber(message, static_cast<std::uint32_t>(fields_.size()));
    message.insert(message.end(), fields_.begin(), fields_.end());
    align(message, 8);
    message.insert(message.end(), body_.begin(), body_.end());
    return message;
  }

 private:
  static void align(std::vector<char>& out, std::size_t to) {
    while (out.size() % to != 0) out.push_back(0);
  }
  static void putNumber(std::vector<char>& out, std::uint32_t number) {
    // Shifting puts the low byte first whatever the host's own byte order, which matches the 'l'
    // mark.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(char((number >> shift) & 0xff));
  }
  static void putText(std::vector<char>& out, const std::string& text) {
    align(out, 4);
    // The length does not count the closing zero.
    putNumber(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
  }
  static void putSignature(std::vector<char>& out, const std::string& signature) {
    // Unlike a text, a signature has a one-byte length and needs no alignment.
    out.push_back(char(signature.size()));
    out.insert(out.end(), signature.begin(), signature.end());
    out.push_back(0);
  }
  // The fields start 16 bytes into the message, which keeps their 8-byte alignment.
  void field(char code, char type, const std::string& value) {
    align(fields_, 8);
    fields_.push_back(code);
    putSignature(fields_, std::string(1, type));
    putText(fields_, value);
  }

  std::uint32_t serial_;
  std::string signature_;
  std::vector<char> fields_;
  std::vector<char> body_;
};

bool sendAll(int fd, const std::string& bytes) {
  // A partial send counts as failure and is not resumed. MSG_NOSIGNAL turns a closed peer into an
  // error instead of a SIGPIPE that would end the test program.
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

bool sendAll(int fd, const std::vector<char>& bytes) {
  return sendAll(fd, std::string(bytes.begin(), bytes.end()));
}

// The authentication's answer line, up to its line end.
std::string readLine(int fd) {
  std::string line;
  while (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
    pollfd wait{.fd = fd, .events = POLLIN, .revents = 0};
    char byte = 0;
    // One byte at a time, so nothing after the line end is taken from the socket. A timeout, an
    // error or a closed connection gives an empty line.
    if (::poll(&wait, 1, kWaitMs) != 1 || ::read(fd, &byte, 1) != 1) return {};
    line += byte;
  }
  return line;
}

// Reads what came until `bytes` show up in it (the name granted), or nothing comes for a while.
bool readUntil(int fd, const std::string& bytes) {
  // Keeps all that was read, so that a match split between two chunks is still found.
  std::string seen;
  for (;;) {
    pollfd wait{.fd = fd, .events = POLLIN, .revents = 0};
    char chunk[512];
    if (::poll(&wait, 1, kWaitMs) != 1) return false;
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) return false;
    seen.append(chunk, std::size_t(got));
    if (seen.find(bytes) != std::string::npos) return true;
  }
}

}  // namespace

SilentStatusWatcher::SilentStatusWatcher(const QString& address) {
  const QString prefix = "unix:path=";
  if (!address.startsWith(prefix)) return;
  // Drops further keys after a comma: "unix:path=/tmp/bus,guid=ab" gives "/tmp/bus".
  const std::string path = address.mid(prefix.size()).section(',', 0, 0).toStdString();
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  // A path that exactly fills sun_path is refused too, as the copy below includes the closing
  // zero.
  if (path.size() >= sizeof where.sun_path) return;
  std::memcpy(where.sun_path, path.c_str(), path.size() + 1);
  socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0 ||
      ::connect(socket_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0)
    return;
  // EXTERNAL takes the hex form of the user id's decimal text: 1000 becomes "31303030".
  std::string uid;
  for (const char digit : std::to_string(::getuid())) {
    static const char* const kHex = "0123456789abcdef";
    uid += kHex[(digit >> 4) & 0xf];
    uid += kHex[digit & 0xf];
  }
  // The protocol starts with a single zero byte, and BEGIN may follow only an "OK" answer. An
  // empty line from readLine fails the test for "OK " as well.
  if (!sendAll(socket_, std::string(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n") ||
      readLine(socket_).rfind("OK ", 0) != 0 || !sendAll(socket_, std::string("BEGIN\r\n")))
    return;
  // Serial 2, as Hello takes 1. Hello has to be the first message on a connection, but its reply
  // need not be awaited before this one is sent.
  BusCall request("RequestName", 2);
  // DO_NOT_QUEUE: the name now, or not at all.
  request.textAndNumber("org.kde.StatusNotifierWatcher", 4);
  if (!sendAll(socket_, BusCall("Hello", 1).bytes()) || !sendAll(socket_, request.bytes())) return;
  // The bus tells every connection of the new owner; this one hears of its own name too.
  served_ = readUntil(socket_, "org.kde.StatusNotifierWatcher");
}

SilentStatusWatcher::~SilentStatusWatcher() {
  if (socket_ >= 0) ::close(socket_);
}

}  // namespace crandle::ui::testing
