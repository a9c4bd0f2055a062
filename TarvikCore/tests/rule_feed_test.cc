// The rule feed's configuration and addresses. Fetching is tested against a real server with
// the live session (mac-adapters/tests).

#include "TarvikCore/scan/rule_feed.h"

#include <gtest/gtest.h>

#include "base/base64.h"

namespace tarvik {
namespace {

// 32 bytes is the length of an Ed25519 public key; the refused cases try 31 and 33.
const std::string kKey = base::base64(base::Bytes(32, 7));

base::PlistDictionary info(std::string address, std::string key = kKey) {
  return {{"TarvikRulesURL", std::move(address)}, {"TarvikRulesKey", std::move(key)}};
}

TEST(RuleFeedTest, ConfiguredOnlyFromASoundSecureConfiguration) {
  const auto feed = RuleFeed::configured(info("https://rules.example.org/v1/manifest.json"));
  ASSERT_TRUE(feed);
  EXPECT_EQ(feed->manifest.text(), "https://rules.example.org/v1/manifest.json");
  EXPECT_EQ(feed->key.raw, base::Ed25519PublicKey::fromRaw(base::Bytes(32, 7))->raw);
  EXPECT_TRUE(RuleFeed::configured(info("http://127.0.0.1:8080/manifest.json")));

  // The key must be Base64 text: 32 raw bytes of plist data are refused, and so is a line break
  // inside the text, which some decoders skip.
  const std::vector<std::pair<std::string, std::optional<base::PlistDictionary>>> refused{
      {"nothing", std::nullopt},
      {"empty", base::PlistDictionary{}},
      {"no key", base::PlistDictionary{{"TarvikRulesURL", "https://example.org/m.json"}}},
      {"key not text", base::PlistDictionary{{"TarvikRulesURL", "https://example.org/m.json"},
                                             {"TarvikRulesKey", base::Bytes(32, 7)}}},
      {"placeholder address", info("https://PLACEHOLDER/manifest.json")},
      {"placeholder key", info("https://example.org/m.json", "PLACEHOLDER")},
      {"plain http", info("http://example.org/manifest.json")},
      {"plain http to localhost", info("http://localhost/manifest.json")},
      {"loopback only as user", info("http://127.0.0.1@example.org/manifest.json")},
      {"not an address", info("manifest.json")},
      {"31-byte key", info("https://example.org/m.json", base::base64(base::Bytes(31, 7)))},
      {"33-byte key", info("https://example.org/m.json", base::base64(base::Bytes(33, 7)))},
      {"key with a line break",
       info("https://example.org/m.json", kKey.substr(0, 8) + "\n" + kKey.substr(8))},
  };
  for (const auto& [name, plist] : refused) EXPECT_FALSE(RuleFeed::configured(plist)) << name;
}

TEST(WebAddressTest, RulesFileLiesBesideTheManifestAsOneSegment) {
  const auto address = WebAddress::parse("https://user@Host.example:8443/a/b/manifest.json?x=1#f");
  ASSERT_TRUE(address);
  EXPECT_EQ(address->host(), "Host.example");
  // The new name replaces the last path segment; the query and fragment go, while the user, the
  // port and the letter case of the host stay.
  EXPECT_EQ(address->sibling("rules.yar").text(), "https://user@Host.example:8443/a/b/rules.yar");
  // Reserved characters are percent-encoded, so ? and # in a name can't start a query or fragment
  // and % can't be read as an escape.
  EXPECT_EQ(address->sibling("a b?#%.yar").text(),
            "https://user@Host.example:8443/a/b/a%20b%3F%23%25.yar");
  EXPECT_EQ(WebAddress::parse("https://example.org")->sibling("r.yar").text(),
            "https://example.org/r.yar");
  EXPECT_EQ(WebAddress::parse("http://[::1]:80/m")->host(), "[::1]");
  // Refused here are a missing scheme or host, a scheme that starts with a digit, a space in the
  // host and a line break at the end.
  for (const std::string text : {"", "https://", "https:///x", "1http://x/", "https://a b/",
                                 "//example.org/x", "https://x/\n"})
    EXPECT_FALSE(WebAddress::parse(text)) << text;
}

}  // namespace
}  // namespace tarvik
