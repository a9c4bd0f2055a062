#include "base/base64.h"

#include <openssl/evp.h>

namespace base {
namespace {

bool inAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// Padding may only close the text: at most two "=", after at least two letters of the last
// quartet.
bool wellFormed(std::string_view text) {
  if (text.size() % 4 != 0) return false;
  const std::size_t letters = text.find_last_not_of('=') + 1;
  if (text.size() - letters > 2) return false;
  for (std::size_t i = 0; i < letters; ++i) {
    if (!inAlphabet(text[i])) return false;
  }
  return true;
}

}  // namespace

std::string base64(const Bytes& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                      static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

std::optional<Bytes> fromBase64(std::string_view text) {
  if (text.empty()) return Bytes();
  if (!wellFormed(text)) return std::nullopt;
  Bytes bytes(3 * (text.size() / 4));
  const int written =
      EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  if (written < 0) return std::nullopt;
  // The block decoder counts padding as zero bytes.
  const std::size_t padding = text.size() - (text.find_last_not_of('=') + 1);
  bytes.resize(static_cast<std::size_t>(written) - padding);
  return bytes;
}

}  // namespace base
