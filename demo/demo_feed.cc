/*
 * Builds the file entries of a signed rule feed: one marker rule, a manifest over it and a
 * property list with the address and public key. Both the hash and the rules file come from the
 * same text, so the two agree after an edit to it. The key pair, the signature and the property
 * list are made in one call and belong together; a manifest from one call does not fit the
 * configuration of another.
 */
#include "demo/demo_feed.h"

#include "TarvikCore/scan/rule_pack.h"
#include "base/base64.h"
#include "base/digest.h"
#include "base/ed25519.h"
#include "base/plist.h"

namespace tarvik::demo {
namespace {

using rimvale::ItemPath;

const ItemPath kFolder("/Library/Application Support/Tarvik Demo Feed");

// The manifest states one rule in both its total and its source's count, so a second rule here
// needs both numbers raised.
constexpr std::string_view kRules =
    "rule tarvik_demo_feed_marker\n"
    "{\n"
    "    meta:\n"
    "        description = \"The marker file of the demo Mac's rule feed\"\n"
    "        author = \"Tarvik\"\n"
    "        tarvik_source = \"tarvik\"\n"
    "    strings:\n"
    "        $marker = \"TARVIK-DEMO-FEED-MARKER\"\n"
    "    condition:\n"
    "        $marker\n"
    "}\n";

}  // namespace

ItemPath DemoFeed::configuration() { return kFolder.appending("feed.plist"); }

std::vector<DemoEntry> DemoFeed::entries() {
  const auto key = base::Ed25519PrivateKey::generate();
  const auto publicKey = key ? key->publicKey() : std::nullopt;
  if (!publicKey) return {};
  const RulePack manifest{.version = 1,
                          .date = "2024-06-01",
                          .sha256 = base::sha256Hex(kRules),
                          .minimumApp = "0.1.0",
                          .rules = "rules.yar",
                          .count = 1,
                          .sources = {{.name = "tarvik",
                                       .licence = "Apache-2.0",
                                       .url = "https://tarvik.invalid/rules",
                                       .rules = 1}},
                          .signature = ""};
  const auto signed_ = RulePack::sign(manifest, *key);
  const auto plist = base::xmlPlist(base::PlistDictionary{
      {"TarvikRulesURL", "http://127.0.0.1:8347/pack/manifest.json"},
      {"TarvikRulesKey", base::base64(base::Bytes(publicKey->raw.begin(), publicKey->raw.end()))}});
  // A failed signature or property list gives an empty list too, never part of a feed.
  if (!signed_ || !plist) return {};
  const ItemPath pack = kFolder.appending("pack");
  // Each folder stands before what it holds, and the configuration comes last, after the pack it
  // points to.
  return {DemoEntry{.path = kFolder}, DemoEntry{.path = pack},
          DemoEntry{.path = pack.appending("rules.yar"), .contents = std::string(kRules)},
          DemoEntry{.path = pack.appending("manifest.json"),
                    .contents = base::toJson(*signed_).dump(2) + "\n"},
          DemoEntry{.path = configuration(), .contents = *plist}};
}

}  // namespace tarvik::demo
