/*
 * Reads, signs and vets rule packs, and codes their manifests as JSON. The signature covers the
 * manifest's own JSON with the signature text emptied, so `sign` and `checkSignature` both go
 * through `signedBytes` and agree only while the encoding stays the same. The manifest's hash in
 * turn ties the rules file to that signature. `accept` runs all the checks in order and gives
 * either the pack or the first reason to refuse it.
 */
#include "TarvikCore/scan/rule_pack.h"

#include <algorithm>
#include <charconv>

#include "base/base64.h"
#include "base/digest.h"
#include "base/text.h"
#include "base/utf8.h"

namespace tarvik {
namespace {

using RefusalKind = RulePack::Refusal::Kind;

// A piece of a version: a decimal integer with an optional sign, else 0.
std::int64_t versionPiece(std::string_view piece) {
  // from_chars reads a leading "-" itself but no "+", and no sign after a "+".
  if (piece.starts_with('+')) {
    // "+5" reads as 5, while "+-5" is 0 because from_chars would otherwise take the minus sign.
    piece.remove_prefix(1);
    if (piece.starts_with('-')) return 0;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // The whole piece must be a number: "12b", a lone "+" and a value too large for 64 bits all
  // count as 0.
  if (error != std::errc() || end != piece.data() + piece.size()) return 0;
  return value;
}

std::vector<std::int64_t> versionPieces(std::string_view text) {
  std::vector<std::int64_t> pieces;
  while (!text.empty()) {
    const std::size_t dot = text.find('.');
    const std::string_view piece = text.substr(0, dot);
    // Empty pieces are dropped, not read as 0, so "1..2" gives 1 and 2.
    if (!piece.empty()) pieces.push_back(versionPiece(piece));
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return pieces;
}

}  // namespace

// The message takes part only for `compile`; refusals of another kind are equal whatever message
// they carry.
bool operator==(const RulePack::Refusal& a, const RulePack::Refusal& b) {
  return a.kind == b.kind && (a.kind != RefusalKind::compile || a.message == b.message);
}

// Encodes the parsed pack again with sorted keys and no spacing, so the order and layout of the
// received file do not affect the signature. Fields that `decode` does not read are not covered by
// it.
base::Bytes RulePack::signedBytes() const {
  RulePack unsigned_ = *this;
  unsigned_.signature.clear();
  try {
    return base::bytesOf(base::sortedCompactJson(base::toJson(unsigned_)));
  } catch (const base::DecodeError&) {
    // Empty bytes stand for a pack that could not be encoded; `sign` gives nothing for them.
    return {};
  }
}

RulePack::SignatureCheck RulePack::checkSignature(const base::Ed25519PublicKey& key) const {
  const auto decoded = base::fromBase64(signature);
  if (!decoded) return SignatureCheck::notBase64;
  return base::verifyEd25519(key, signedBytes(), *decoded) ? SignatureCheck::valid
                                                           : SignatureCheck::invalid;
}

std::optional<RulePack> RulePack::read(const base::Bytes& bytes) {
  return base::parseJsonAs<RulePack>(base::rawText(bytes));
}

// Allows a bare file name of at most 99 graphemes. The leading dot rules out ".." as well as
// hidden files.
bool RulePack::isPlainName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && !name.starts_with('.') &&
         base::graphemeCount(name) < 100;
}

// Compares piece by piece as numbers, so "1.2" is older than "1.10". Missing pieces count as 0:
// "1.2" and "1.2.0" are equal, and neither is older.
bool RulePack::isOlder(std::string_view a, std::string_view b) {
  const auto left = versionPieces(a);
  const auto right = versionPieces(b);
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const std::int64_t x = i < left.size() ? left[i] : 0;
    const std::int64_t y = i < right.size() ? right[i] : 0;
    if (x != y) return x < y;
  }
  return false;
}

std::variant<RulePack, RulePack::Refusal> RulePack::accept(
    const base::Bytes& manifest, const base::Bytes& rules, const base::Ed25519PublicKey& key,
    std::int64_t current, std::string_view appVersion, const Compile& compile) {
  const auto pack = read(manifest);
  if (!pack || !isPlainName(pack->rules)) return Refusal{RefusalKind::unreadable};
  // The signature comes before the hash, version and minimum application, since those fields mean
  // something only once the key's holder is known to have signed them.
  switch (pack->checkSignature(key)) {
    case SignatureCheck::notBase64:
      return Refusal{RefusalKind::unreadable};
    case SignatureCheck::invalid:
      return Refusal{RefusalKind::signature};
    case SignatureCheck::valid:
      break;
  }
  if (base::sha256Hex(rules) != pack->sha256) return Refusal{RefusalKind::hash};
  // The version already installed is refused too, not only lower ones.
  if (pack->version <= current) return Refusal{RefusalKind::notNewer};
  if (isOlder(appVersion, pack->minimumApp)) return Refusal{RefusalKind::needsNewerApp};
  const std::string text = base::rawText(rules);
  if (!base::isValidUtf8(text)) return Refusal{RefusalKind::unreadable};
  // Compiling comes last, so only text that matches the signed hash and is valid UTF-8 reaches the
  // rules engine. `compile` returns a message on failure and nothing on success.
  if (auto message = compile(text)) return Refusal{RefusalKind::compile, std::move(*message)};
  return *pack;
}

// A signature already in `manifest` makes no difference, because `signedBytes` empties it; the
// result is a copy with the new one.
std::optional<RulePack> RulePack::sign(const RulePack& manifest,
                                       const base::Ed25519PrivateKey& key) {
  const base::Bytes bytes = manifest.signedBytes();
  if (bytes.empty()) return std::nullopt;
  const auto signature = base::signEd25519(key, bytes);
  if (!signature) return std::nullopt;
  RulePack signed_ = manifest;
  signed_.signature = base::base64(*signature);
  return signed_;
}

}  // namespace tarvik

using tarvik::RulePack;

base::Json base::JsonCoding<RulePack::Source>::encode(const RulePack::Source& source) {
  return JsonObjectWriter()
      .field("name", source.name)
      .field("licence", source.licence)
      .field("url", source.url)
      .field("rules", source.rules)
      .take();
}

RulePack::Source base::JsonCoding<RulePack::Source>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return RulePack::Source{.name = reader.required<std::string>("name"),
                          .licence = reader.required<std::string>("licence"),
                          .url = reader.required<std::string>("url"),
                          .rules = reader.required<std::int64_t>("rules")};
}

// This output is also what gets signed. Adding, renaming or dropping a field changes the signed
// bytes, so packs signed before would no longer verify.
base::Json base::JsonCoding<RulePack>::encode(const RulePack& pack) {
  return JsonObjectWriter()
      .field("version", pack.version)
      .field("date", pack.date)
      .field("sha256", pack.sha256)
      .field("minimumApp", pack.minimumApp)
      .field("rules", pack.rules)
      .field("count", pack.count)
      .field("sources", pack.sources)
      .field("signature", pack.signature)
      .take();
}

// Each field is required, the signature included, so a manifest that lacks one is not read as a
// pack at all.
RulePack base::JsonCoding<RulePack>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return RulePack{.version = reader.required<std::int64_t>("version"),
                  .date = reader.required<std::string>("date"),
                  .sha256 = reader.required<std::string>("sha256"),
                  .minimumApp = reader.required<std::string>("minimumApp"),
                  .rules = reader.required<std::string>("rules"),
                  .count = reader.required<std::int64_t>("count"),
                  .sources = reader.required<std::vector<RulePack::Source>>("sources"),
                  .signature = reader.required<std::string>("signature")};
}
