/*
 * Turns the application's configuration into a feed and downloads a rule pack from it.
 * `configured` gives a feed only when both the address and the key can be used. `fetch` then gets
 * the manifest, checks its form and signature, and only then asks for the rules file it names. The
 * rules are not compared with the manifest's hash here; `RulePack::accept` does that when given
 * the two bodies.
 */
#include "TarvikCore/scan/rule_feed.h"

#include "base/base64.h"

namespace tarvik {
namespace {

using Failure = RuleFeed::Failure;
using Refusal = RulePack::Refusal;

const std::string* textValue(const base::PlistDictionary& info, const std::string& key) {
  const auto found = info.find(key);
  return found == info.end() ? nullptr : found->second.string();
}

std::optional<base::Bytes> download(const HttpGetting& session, const WebAddress& address) {
  auto reply = session.get(address, RuleFeed::kBodyLimit);
  // The limit is tested here as well, whatever the `HttpGetting` in use does; a body of exactly
  // the limit passes.
  if (!reply || reply->status != 200 || reply->body.size() > RuleFeed::kBodyLimit)
    return std::nullopt;
  return std::move(reply->body);
}

Failure refused(Refusal::Kind kind) {
  return Failure{.kind = Failure::Kind::refused, .refusal = Refusal{kind}};
}

}  // namespace

std::optional<RuleFeed> RuleFeed::configured(const std::optional<base::PlistDictionary>& info) {
  if (!info || info->empty()) return std::nullopt;
  const std::string* address = textValue(*info, "TarvikRulesURL");
  const std::string* keyText = textValue(*info, "TarvikRulesKey");
  if (address == nullptr || keyText == nullptr) return std::nullopt;
  if (address->find("PLACEHOLDER") != std::string::npos ||
      keyText->find("PLACEHOLDER") != std::string::npos)
    return std::nullopt;
  const auto manifest = WebAddress::parse(*address);
  if (!manifest || (manifest->scheme != "https" && manifest->host() != "127.0.0.1"))
    return std::nullopt;
  const auto raw = base::fromBase64(*keyText);
  const auto key = raw ? base::Ed25519PublicKey::fromRaw(*raw) : std::nullopt;
  if (!key) return std::nullopt;
  return RuleFeed{.manifest = *manifest, .key = *key};
}

std::variant<RuleFeed::Download, RuleFeed::Failure> RuleFeed::fetch(
    const HttpGetting& session) const {
  auto manifestBody = download(session, manifest);
  if (!manifestBody) return Failure{.kind = Failure::Kind::offline};
  const auto pack = RulePack::read(*manifestBody);
  // The name becomes part of an address below, so one with a slash or a leading dot is refused
  // before it is used.
  if (!pack || !RulePack::isPlainName(pack->rules)) return refused(Refusal::Kind::unreadable);
  if (pack->checkSignature(key) != RulePack::SignatureCheck::valid)
    return refused(Refusal::Kind::signature);
  auto rulesBody = download(session, manifest.sibling(pack->rules));
  if (!rulesBody) return Failure{.kind = Failure::Kind::offline};
  // The bodies go out as received, so `RulePack::accept` can read the manifest and hash the rules
  // from the same bytes.
  return Download{.manifest = std::move(*manifestBody), .rules = std::move(*rulesBody)};
}

}  // namespace tarvik
