/*
 * Builds compiled requirement expressions as big-endian 32-bit words in prefix order: an operation
 * code comes first, then its operands. A finished expression is a whole number of words and can
 * itself be an operand, so larger expressions are made by joining smaller ones. The outermost one
 * is given to `requirementBlob`, which puts the header in front.
 */
#include "platform/code_signature/signer/requirement_writer.h"

#include <cstdint>

namespace platform::signing {
namespace {

void putWord(base::Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length word holds the unpadded size. Padding is counted on the whole buffer, so the buffer
// must start on a word boundary: an 11-byte text gets length 11 and one zero byte.
void putData(base::Bytes& out, const base::Bytes& data) {
  putWord(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  while (out.size() % 4 != 0) out.push_back(0);
}

base::Bytes op(std::uint32_t code) {
  base::Bytes out;
  putWord(out, code);
  return out;
}

base::Bytes joined(base::Bytes first, const base::Bytes& a, const base::Bytes& b = {}) {
  first.insert(first.end(), a.begin(), a.end());
  first.insert(first.end(), b.begin(), b.end());
  return first;
}

}  // namespace

namespace requirement {

base::Bytes identifier(std::string_view id) {
  base::Bytes out = op(2);
  putData(out, base::bytesOf(id));
  return out;
}
base::Bytes appleAnchor() { return op(3); }
base::Bytes appleGenericAnchor() { return op(15); }
base::Bytes cdHash(const base::Bytes& hash) {
  base::Bytes out = op(8);
  putData(out, hash);
  return out;
}
base::Bytes certFieldEquals(int slot, std::string_view field, std::string_view value) {
  base::Bytes out = op(11);
  putWord(out, static_cast<std::uint32_t>(slot));
  putData(out, base::bytesOf(field));
  putWord(out, 1);  // equal
  putData(out, base::bytesOf(value));
  return out;
}
base::Bytes certMarker(int slot, const base::Bytes& oid) {
  base::Bytes out = op(14);
  putWord(out, static_cast<std::uint32_t>(slot));
  putData(out, oid);
  putWord(out, 0);  // exists
  return out;
}
base::Bytes both(const base::Bytes& a, const base::Bytes& b) { return joined(op(6), a, b); }
base::Bytes either(const base::Bytes& a, const base::Bytes& b) { return joined(op(7), a, b); }
base::Bytes negated(const base::Bytes& a) { return joined(op(9), a); }
base::Bytes unknownOp() { return op(99); }

}  // namespace requirement

base::Bytes requirementBlob(const base::Bytes& expression) {
  base::Bytes out;
  putWord(out, 0xfade0c00);
  // The length counts the three header words too: a 4-byte expression gives 16.
  putWord(out, static_cast<std::uint32_t>(12 + expression.size()));
  putWord(out, 1);
  out.insert(out.end(), expression.begin(), expression.end());
  return out;
}

}  // namespace platform::signing
