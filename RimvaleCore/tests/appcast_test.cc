// Reading appcast feeds and choosing the item to offer.

#include "RimvaleCore/updates/appcast.h"

#include <gtest/gtest.h>

#include <string>

namespace rimvale {
namespace {

// A feed with the extension namespace bound as the published format binds it.
base::Bytes feedOf(const std::string& items) {
  // The sparkle prefix is bound on the root element, so items can use it without declaring it. The
  // channel has a title of its own, which must not turn into an item.
  return base::bytesOf(
      "<?xml version=\"1.0\"?><rss version=\"2.0\" "
      "xmlns:sparkle=\"urn:example:appcast-extension\"><channel>"
      "<title>Editor</title>" +
      items + "</channel></rss>");
}

// A failed parse is recorded without ending the test and comes back as an empty list, so callers
// assert the size before they index.
std::vector<AppcastItem> itemsOf(const std::string& items) {
  auto parsed = Appcast::parse(feedOf(items));
  auto* list = std::get_if<std::vector<AppcastItem>>(&parsed);
  EXPECT_NE(list, nullptr) << items;
  return list ? *list : std::vector<AppcastItem>{};
}

TEST(AppcastParseTest, ReadsEveryFieldOfAnItem) {
  const auto items = itemsOf(
      "<item><title>2.1</title><pubDate>Tue, 05 Mar 2024 10:00:00 +0000</pubDate>"
      "<sparkle:releaseNotesLink>\n  https://a.example/notes  \n</sparkle:releaseNotesLink>"
      "<sparkle:minimumSystemVersion>13.0</sparkle:minimumSystemVersion>"
      "<sparkle:maximumSystemVersion>26</sparkle:maximumSystemVersion>"
      "<sparkle:minimumAutoupdateVersion>100</sparkle:minimumAutoupdateVersion>"
      "<sparkle:hardwareRequirements>arm64</sparkle:hardwareRequirements>"
      "<enclosure url=\"https://a.example/Editor.zip\" length=\"12345678\" "
      "sparkle:version=\"210\" sparkle:shortVersionString=\"2.1\" sparkle:edSignature=\"c2ln\"/>"
      "</item>");
  ASSERT_EQ(items.size(), 1u);
  // The date is 10:00 UTC on 5 March 2024 in Unix seconds. The notes link loses the line breaks
  // and spaces around it, and the signature stays as the text of the attribute.
  EXPECT_EQ(items[0], (AppcastItem{.version = "210",
                                   .shortVersion = "2.1",
                                   .date = base::Date::fromUnix(1709632800),
                                   .size = 12345678,
                                   .notesURL = "https://a.example/notes",
                                   .minimumSystem = "13.0",
                                   .maximumSystem = "26",
                                   .url = "https://a.example/Editor.zip",
                                   .edSignature = "c2ln",
                                   .minimumAutoupdate = "100",
                                   .hardware = "arm64"}));
  // The short version is preferred for display over the build version 210.
  EXPECT_EQ(items[0].shown(), "2.1");
}

TEST(AppcastParseTest, LaterOfElementAndAttributeWins) {
  // Neither form has a fixed rank: whichever comes later in the document replaces the earlier one,
  // giving 2 for the first item and 4 for the second.
  const auto items = itemsOf(
      "<item><enclosure url=\"https://a/x.zip\" sparkle:version=\"1\"/>"
      "<sparkle:version>2</sparkle:version></item>"
      "<item><sparkle:version>3</sparkle:version>"
      "<enclosure url=\"https://a/x.zip\" sparkle:version=\"4\"/></item>");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].version, "2");
  EXPECT_EQ(items[1].version, "4");
}

TEST(AppcastParseTest, FieldsOfEnclosuresCdataAndOddValues) {
  // The second enclosure has no url and no edSignature, and that clears the values of the first
  // instead of keeping them. The version came from its own element and survives both enclosures,
  // which carry none.
  const auto items = itemsOf(
      "<item><sparkle:version>1</sparkle:version>"
      "<enclosure url=\"https://a/x.zip\" length=\"5\" sparkle:edSignature=\"s\"/>"
      "<enclosure length=\"+5\"/>"
      "<sparkle:releaseNotesLink><![CDATA[https://a/notes]]></sparkle:releaseNotesLink>"
      "<sparkle:channel></sparkle:channel></item>");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].url, std::nullopt);
  EXPECT_EQ(items[0].edSignature, std::nullopt);
  EXPECT_EQ(items[0].size, 5);
  // CDATA text is not collected, so the link is present but empty, which differs from nullopt.
  EXPECT_EQ(items[0].notesURL, "");
  EXPECT_EQ(items[0].channel, "");
  // A length must be a plain number from its first character on: a unit, an empty value, a value
  // too large for 64 bits or a leading space gives no size. The item itself stays.
  for (const char* length : {"12 MB", "", "99999999999999999999", " 5"}) {
    const auto sized = itemsOf(std::string("<item><enclosure sparkle:version=\"1\" length=\"") +
                               length + "\"/></item>");
    ASSERT_EQ(sized.size(), 1u);
    EXPECT_EQ(sized[0].size, std::nullopt) << length;
  }
}

TEST(AppcastParseTest, DatesOfBothFormsAndNoneOfOthers) {
  // The zone may be a name such as GMT here or an offset such as +0000 in the test above. A date
  // in another form leaves the date empty without costing the item.
  const auto items = itemsOf(
      "<item><sparkle:version>1</sparkle:version>"
      "<pubDate>Tue, 05 Mar 2024 10:00:00 GMT</pubDate></item>"
      "<item><sparkle:version>2</sparkle:version><pubDate>2024-03-05</pubDate></item>");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].date, base::Date::fromUnix(1709632800));
  EXPECT_EQ(items[1].date, std::nullopt);
}

TEST(AppcastParseTest, WhatLeavesNoItemOrChangesNothing) {
  EXPECT_EQ(itemsOf(""), std::vector<AppcastItem>{});
  // An enclosure outside an item is ignored, and a version of only white space counts as none, so
  // the first item is dropped. In the last item, the versions nested in deltas and
  // informationalUpdate must not replace 5, nor may the delta's url become the item's.
  const auto items = itemsOf(
      "<enclosure sparkle:version=\"9\"/>"
      "<item><title>no version</title><sparkle:version>  </sparkle:version></item>"
      "<item><sparkle:version>5</sparkle:version>"
      "<sparkle:deltas><enclosure url=\"https://a/d.delta\" "
      "sparkle:version=\"6\"/></sparkle:deltas>"
      "<sparkle:informationalUpdate><sparkle:version>4</sparkle:version>"
      "</sparkle:informationalUpdate></item>");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].version, "5");
  EXPECT_EQ(items[0].url, std::nullopt);
  // The presence of the informationalUpdate element sets this, whatever version it names inside.
  EXPECT_TRUE(items[0].informational);
}

TEST(AppcastParseTest, MalformedFeedsAndEntityDeclarationsGiveNothing) {
  // The first feed holds a complete item but never closes rss, and still gives no partial list.
  // The last two declare entities; the nested ones would grow from 10 letters to 100 and then
  // 1000, so such a feed is refused as malformed.
  const std::string refused[] = {
      "<rss><item><sparkle:version>1</sparkle:version></item>",
      "not xml at all",
      "<!DOCTYPE rss [<!ENTITY a \"x\">]><rss><item><sparkle:version>&a;</sparkle:version>"
      "</item></rss>",
      "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><r>&c;</r>",
  };
  for (const std::string& feed : refused)
    EXPECT_EQ(
        Appcast::parse(base::bytesOf(feed)),
        (std::variant<std::vector<AppcastItem>, Appcast::Failure>(Appcast::Failure::malformed)))
        << feed;
}

TEST(AppcastParseTest, PredefinedEntitiesAndCharacterReferencesStillRead) {
  // XML defines &amp; itself and a character reference needs no declaration, so both work without
  // a document type. The text arrives in pieces around them and must be joined into one version.
  const auto items = itemsOf("<item><sparkle:version>1&amp;2&#x41;</sparkle:version></item>");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].version, "1&2A");
}

TEST(AppcastPreReleaseTest, MarkersAnywhereButNotInsideWords) {
  // Case is ignored and a marker may follow a digit directly, as in 2.0b3. "Alphabet" counts too,
  // since it starts with a marker.
  for (const char* version :
       {"2.0b3", "1.0rc1", "1.0-rc", "RC2", "1.0 dev", "Preview 4", "Alphabet 1", "3.0 beta 1"})
    EXPECT_TRUE(Appcast::isPreRelease(version)) << version;
  // "device" starts with dev and "Arcade" contains rc, yet neither counts, because letters run on
  // around the marker.
  for (const char* version : {"2.1.0", "device 3", "Arcade 5", ""})
    EXPECT_FALSE(Appcast::isPreRelease(version)) << version;
}

const SystemFacts kTahoe{.macOS = "26.1.0", .arm = true};

AppcastItem itemVersioned(std::string version) {
  return AppcastItem{.version = std::move(version)};
}

TEST(AppcastBestTest, GreatestVersionFirstOfEquals) {
  EXPECT_EQ(Appcast::best({}, kTahoe, std::nullopt), std::nullopt);
  // 121.0 and 121 compare as equal versions, so the url is what tells the two items apart and
  // shows that the first listed one wins.
  AppcastItem later = itemVersioned("121.0");
  later.url = "https://a/later.zip";
  const auto chosen =
      Appcast::best({itemVersioned("120"), itemVersioned("121"), later}, kTahoe, "1.0");
  EXPECT_EQ(chosen, itemVersioned("121"));
}

TEST(AppcastBestTest, ItemsTheMacCannotTake) {
  struct Case {
    const char* name;
    AppcastItem item;
    SystemFacts facts;
    std::optional<std::string> installed;
    bool chosen;
  };
  // Differs from kTahoe in the processor alone, so the hardware cases test nothing else.
  const SystemFacts intel{.macOS = "26.1.0", .arm = false};
  // Limits compare as versions, so a minimum of 26.1 admits 26.1.0. The hardware text is searched
  // for arm64 by case: "cpu arm64" bars an Intel Mac, while "ARM64" does not. A beta, recognised
  // here by its short version, is offered only over an installed pre-release such as 3.0b0, not
  // over 2.1 or when no installed version is known.
  const Case cases[] = {
      {"minimum above", {.version = "2", .minimumSystem = "99"}, kTahoe, {}, false},
      {"maximum below", {.version = "2", .maximumSystem = "10.15"}, kTahoe, {}, false},
      {"minimum equal", {.version = "2", .minimumSystem = "26.1"}, kTahoe, {}, true},
      {"arm64 on intel", {.version = "2", .hardware = "cpu arm64"}, intel, {}, false},
      {"ARM64 on intel", {.version = "2", .hardware = "ARM64"}, intel, {}, true},
      {"arm64 on arm", {.version = "2", .hardware = "arm64"}, kTahoe, {}, true},
      {"channel", {.version = "2", .channel = "beta"}, kTahoe, {}, false},
      {"informational", {.version = "2", .informational = true}, kTahoe, {}, false},
      {"beta, none installed", {.version = "2", .shortVersion = "3.0 beta 1"}, kTahoe, {}, false},
      {"beta over 2.1", {.version = "2", .shortVersion = "3.0 beta 1"}, kTahoe, "2.1", false},
      {"beta over a beta", {.version = "2", .shortVersion = "3.0 beta 1"}, kTahoe, "3.0b0", true},
  };
  // Each item is offered alone, so a value means that it passed the filters and not that it beat
  // another.
  for (const Case& c : cases)
    EXPECT_EQ(Appcast::best({c.item}, c.facts, c.installed).has_value(), c.chosen) << c.name;
}

}  // namespace
}  // namespace rimvale
