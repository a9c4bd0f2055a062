/*
 * Pins down how an address is split into its parts and which texts are refused outright. Parts
 * come back as written, with case and percent escapes kept; lastPathComponent is the one that
 * decodes. An absent host or authority reads as nullopt, not as an empty text.
 */
#include "base/url.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(UrlTest, SplitsThePartsAsWritten) {
  const auto url = Url::parse("HTTPS://user@Example.COM:8443/a/b%20c.zip?x=1#top");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "HTTPS");
  EXPECT_EQ(url->authority(), "user@Example.COM:8443");
  EXPECT_EQ(url->host(), "Example.COM");
  EXPECT_EQ(url->path(), "/a/b%20c.zip");
  EXPECT_EQ(url->query(), "x=1");
  EXPECT_EQ(url->fragment(), "top");
  EXPECT_EQ(url->lastPathComponent(), "b c.zip");
  EXPECT_EQ(url->text(), "HTTPS://user@Example.COM:8443/a/b%20c.zip?x=1#top");
}

TEST(UrlTest, AddressesWithoutHostOrAuthority) {
  // Three slashes leave the authority empty, so the path begins at the third one.
  EXPECT_EQ(Url::parse("https:///f")->host(), std::nullopt);
  EXPECT_EQ(Url::parse("https:///f")->path(), "/f");
  const auto settings = Url::parse("x-apple.systempreferences:com.apple.Settings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->authority(), std::nullopt);
  EXPECT_EQ(settings->path(), "com.apple.Settings");
  EXPECT_EQ(Url::parse("http://[::1]:80/m")->host(), "[::1]");
  // An unclosed bracket costs the host, yet the address still parses.
  EXPECT_EQ(Url::parse("http://[::1:80/m")->host(), std::nullopt);
  EXPECT_EQ(Url::parse("https://a.example")->lastPathComponent(), "");
  EXPECT_EQ(Url::parse("https://a.example/get?file=a.zip")->lastPathComponent(), "get");
  EXPECT_EQ(Url::parse("https://a.example/dir/")->lastPathComponent(), "dir");
  // "%.z" is no escape, so the piece stays undecoded.
  EXPECT_EQ(Url::parse("https://a.example/100%.zip")->lastPathComponent(), "100%.zip");
  EXPECT_EQ(Url::parse("https://a.example/caf\xC3\xA9.zip")->lastPathComponent(),
            "caf\xC3\xA9.zip");
}

TEST(UrlTest, RefusesTextsThatAreNoAddress) {
  // Each text lacks a usable scheme or holds a space or control character.
  for (const char* text : {"", "a.example/f", ":x", "1http://x/", "ht tp://x/", "https://a b/",
                           "https://x/\n", "https://x/\x7F", "//example.org/x"})
    EXPECT_FALSE(Url::parse(text)) << text;
}

}  // namespace
}  // namespace base
