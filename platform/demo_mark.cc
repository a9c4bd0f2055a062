/*
 * Makes and checks the mark of a demo Mac. A mark is text built from a random id and a key, and a
 * check builds that text again from the id it finds and compares the whole, so writing and
 * checking share one definition of the form. Marking first runs the check and stops if it passes;
 * otherwise it gets the key, seals a fresh id and replaces the mark file. Key bytes are wiped once
 * the seal has been computed or compared.
 */
#include "platform/demo_mark.h"

#include <cerrno>
#include <cstring>
#include <variant>

#include "base/digest.h"
#include "base/hmac.h"
#include "base/secrets.h"
#include "platform/entry_writes.h"
#include "platform/secrets/key_file.h"

namespace platform {
namespace {

using State = OwnKeyFile::State;

constexpr std::size_t kIdSize = 16;
constexpr mode_t kMarkMode = 0644;
// What the mark holds: the header, the id, then its seal, in hex.
constexpr std::string_view kHeader = "tarvik demo mac\nid ";
constexpr std::string_view kSealLine = "\nseal ";
// 19 + 32 + 6 + 64 + 1 = 122 bytes: two hex digits a byte, and a final newline. The seal is
// counted with kDemoKeySize because an HMAC-SHA256 is 32 bytes long, as the key is; a key of
// another size would need a separate constant here.
constexpr std::size_t kMarkSize =
    kHeader.size() + 2 * kIdSize + kSealLine.size() + 2 * kDemoKeySize + 1;
// Put before the id in what is sealed, so that the key seals nothing else alike.
constexpr std::string_view kSealContext = "tarvik demo mac mark\n";

std::string markText(const base::Bytes& key, std::string_view id) {
  const base::Bytes seal =
      base::hmacSha256(key, base::bytesOf(std::string(kSealContext).append(id)));
  std::string text(kHeader);
  text.append(id).append(kSealLine).append(base::hexLower(seal)).push_back('\n');
  return text;
}

// The size test comes first, so the id's 32 characters are there to be cut out. Comparing the
// rebuilt text also covers the seal line, the lower-case digits and the last newline.
bool isMarkOf(const base::Bytes& key, const base::Bytes& mark) {
  if (mark.size() != kMarkSize) return false;
  const std::string text = base::rawText(mark);
  if (!text.starts_with(kHeader)) return false;
  return base::constantTimeEqual(
      mark,
      base::bytesOf(markText(key, std::string_view(text).substr(kHeader.size(), 2 * kIdSize))));
}

std::string unfitBecause(State state) {
  switch (state) {
    // Reported only after demoKey has tried to make the file, so a key still missing then could
    // not be made.
    case State::missing:
      return "cannot be made";
    case State::link:
      return "is a link";
    case State::otherOwner:
      return "belongs to another user";
    case State::wrongSize:
      return "does not hold " + std::to_string(kDemoKeySize) + " bytes";
    default:
      return "cannot be read";
  }
}

// The key in `keyFile`, made there when nothing is; else why there is none.
std::variant<base::Bytes, std::string> demoKey(const std::string& keyFile) {
  OwnKeyFile file = readOwnKeyFile(keyFile, kDemoKeySize);
  if (file.state == State::missing) {
    std::optional<base::Bytes> fresh = base::secureRandomBytes(kDemoKeySize);
    if (fresh && createKeyFile(keyFile, *fresh)) return std::move(*fresh);
    if (fresh) base::wipe(*fresh);
    // Another process may have made it first.
    file = readOwnKeyFile(keyFile, kDemoKeySize);
  }
  if (file.state == State::read) return std::move(file.bytes);
  return "The demo key file " + keyFile + " " + unfitBecause(file.state) +
         ", so the demo Mac cannot be marked.";
}

}  // namespace

bool holdsDemoMark(const RootedFolder& mac, const std::string& keyFile) {
  const std::optional<base::Bytes> mark = mac.readFile(kDemoMarkFile, kMarkSize);
  if (!mark) return false;
  OwnKeyFile key = readOwnKeyFile(keyFile, kDemoKeySize);
  const bool valid = key.state == State::read && isMarkOf(key.bytes, *mark);
  // Done whatever the outcome, so no return may come between the read and this.
  base::wipe(key.bytes);
  return valid;
}

std::optional<std::string> markDemoMac(const std::string& folder, const std::string& keyFile) {
  const auto mac = RootedFolder::open(folder, Resolution::inRoot);
  if (!mac) return "The demo Mac " + folder + " cannot be opened to mark it.";
  if (holdsDemoMark(*mac, keyFile)) return std::nullopt;
  auto key = demoKey(keyFile);
  if (const auto* failure = std::get_if<std::string>(&key)) return *failure;
  base::Bytes& bytes = std::get<base::Bytes>(key);
  const std::optional<base::Bytes> id = base::secureRandomBytes(kIdSize);
  const std::string text = id ? markText(bytes, base::hexLower(*id)) : std::string();
  // Wiped before the id is tested, so that the failure below leaves no key behind either.
  base::wipe(bytes);
  if (!id) return "No random bytes for the mark of the demo Mac " + folder + ".";
  const auto slot = mac->slot(kDemoMarkFile);
  // The rename puts the new file in place of an unfit mark, even a link, without following it.
  const int error = slot ? writeAtomicallyAt(*slot, text, kMarkMode) : base::ErrnoCode(errno);
  if (error != 0)
    return "Cannot write the mark of the demo Mac " + folder + ": " + std::strerror(error);
  return std::nullopt;
}

}  // namespace platform
