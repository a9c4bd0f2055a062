// The appcast reader: the feed's own shape, the namespace found by its address, items that
// lack what an offer needs left out, and documents it must not read.

#include "CrandleKit/updates/appcast_feed.h"

#include <gtest/gtest.h>

#include <string>

namespace crandle {
namespace {

// The default declaration binds the prefix "u" that kGood uses. A test that passes its own
// declaration replaces that binding, and an empty one leaves the feed with no binding at all.
std::string feedOf(const std::string& items,
                   const std::string& declaration = "xmlns:u=\"https://tarvik.invalid/update\"") {
  return "<?xml version=\"1.0\"?><rss version=\"2.0\" " + declaration + "><channel>" + items +
         "</channel></rss>";
}

// `more` goes inside the item, ahead of the enclosure.
std::string item(const std::string& enclosure, const std::string& more = "") {
  return "<item><title>Tarvik</title>" + more + "<enclosure " + enclosure + "/></item>";
}

constexpr const char* kGood =
    "url=\"https://x.invalid/Tarvik-2.3.tar.gz\" length=\"1234\" u:version=\"230\" "
    "u:displayVersion=\"2.3\" u:signature=\"c2ln\"";

// The result has two kinds of "no entries": nothing when the document is refused, and an empty
// list when it is read but holds no item to offer. The tests below keep them apart.
std::optional<std::vector<AppcastEntry>> read(const std::string& text) {
  return readAppcast(base::bytesOf(text));
}

TEST(AppcastFeedTest, ReadsAnItemOfTheFeedsShape) {
  // The spaces around the link are deliberate: the page is expected without them. The full date
  // and time come back as the day alone, 2026-02-03.
  const auto entries = read(feedOf(item(kGood,
                                        "<pubDate>Tue, 03 Feb 2026 10:00:00 +0000</pubDate>"
                                        "<link> https://x.invalid/releases/2.3 </link>")));
  ASSERT_TRUE(entries);
  // A fatal check, because front() on an empty vector is undefined.
  ASSERT_EQ(entries->size(), 1u);
  const AppcastEntry& entry = entries->front();
  EXPECT_EQ(entry.version, "230");
  EXPECT_EQ(entry.displayVersion, "2.3");
  EXPECT_EQ(entry.download, "https://x.invalid/Tarvik-2.3.tar.gz");
  EXPECT_EQ(entry.length, 1234);
  EXPECT_EQ(entry.signature, "c2ln");
  EXPECT_EQ(entry.releasePage, "https://x.invalid/releases/2.3");
  EXPECT_EQ(entry.day, ReleaseDay::fromISO("2026-02-03"));
}

TEST(AppcastFeedTest, FindsTheNamespaceByItsAddressNotItsPrefix) {
  const std::string other =
      "url=\"https://x.invalid/a\" length=\"5\" up:version=\"3\" up:signature=\"c2ln\"";
  // Any prefix bound to the address serves, also one declared on the item itself.
  auto entries = read(feedOf(item(other), "xmlns:up=\"https://tarvik.invalid/update\""));
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ(entries->front().displayVersion, "3");  // falls back to the version
  // The channel declares nothing here, so only the item's own binding can make this pass. The item
  // has no title either, which shows that none is needed.
  entries = read(feedOf(
      "<item xmlns:up=\"https://tarvik.invalid/update\"><enclosure " + other + "/></item>", ""));
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 1u);
  // The same attributes under a prefix of another namespace, or an undeclared one, are not ours.
  for (const std::string& declaration :
       {std::string("xmlns:up=\"https://elsewhere.invalid/update\""), std::string()}) {
    entries = read(feedOf(item(other), declaration));
    // An unknown prefix costs the item, not the document: the feed is still read and its list is
    // empty.
    ASSERT_TRUE(entries) << declaration;
    EXPECT_TRUE(entries->empty()) << declaration;
  }
}

TEST(AppcastFeedTest, AnInnerDeclarationShadowsAnOuterOneUntilItsElementEnds) {
  const std::string other =
      "url=\"https://x.invalid/a\" length=\"5\" up:version=\"3\" up:signature=\"c2ln\"";
  // The item binds "up" elsewhere for itself; the next item sees the channel's binding again.
  const auto entries =
      read(feedOf("<item xmlns:up=\"https://elsewhere.invalid/update\"><enclosure " + other +
                      "/></item>" + item(other),
                  "xmlns:up=\"https://tarvik.invalid/update\""));
  ASSERT_TRUE(entries);
  // One entry is the only right count. If the inner binding were ignored, both items would count;
  // if it outlived its item, neither would.
  EXPECT_EQ(entries->size(), 1u);
}

TEST(AppcastFeedTest, LeavesOutItemsThatCannotBeOffered) {
  // A sound version and signature, so that the rows using it differ from a good item only in their
  // address or length. The last three rows spell out their own attributes to leave out or empty
  // the version, or leave out the signature.
  const std::string base = "u:version=\"3\" u:signature=\"c2ln\"";
  const std::string enclosures[] = {
      "url=\"http://x.invalid/a\" length=\"5\" " + base,
      "url=\"https:///a\" length=\"5\" " + base,
      "url=\"https://x.invalid/a b\" length=\"5\" " + base,
      "url=\"https://x.invalid/a\" length=\"0\" " + base,
      "url=\"https://x.invalid/a\" length=\"5 \" " + base,
      "url=\"https://x.invalid/a\" " + base,
      "length=\"5\" " + base,
      "url=\"https://x.invalid/a\" length=\"5\" u:signature=\"c2ln\"",
      "url=\"https://x.invalid/a\" length=\"5\" u:version=\"\" u:signature=\"c2ln\"",
      "url=\"https://x.invalid/a\" length=\"5\" u:version=\"3\"",
  };
  for (const std::string& enclosure : enclosures) {
    // The good item follows the bad one, so reading has to go on after an item is dropped. Its
    // version, "230", tells it from the bad rows, which have "3", an empty version or none.
    const auto entries = read(feedOf(item(enclosure) + item(kGood)));
    ASSERT_TRUE(entries) << enclosure;
    ASSERT_EQ(entries->size(), 1u) << enclosure;
    EXPECT_EQ(entries->front().version, "230") << enclosure;
  }
  // A page that is not https and a date that does not read drop only themselves.
  const auto entries =
      read(feedOf(item(kGood, "<link>http://x.invalid/</link><pubDate>soon</pubDate>")));
  ASSERT_TRUE(entries && entries->size() == 1u);
  EXPECT_FALSE(entries->front().releasePage);
  EXPECT_FALSE(entries->front().day);
}

TEST(AppcastFeedTest, OnlyItemsOfTheChannelCount) {
  // Four good items in three positions: one beside the channel, one nested in another element of
  // it, and two directly inside it. Only the last two count.
  const auto entries =
      read("<rss xmlns:u=\"https://tarvik.invalid/update\">" + item(kGood) + "<channel><x>" +
           item(kGood) + "</x>" + item(kGood) + item(kGood) + "</channel></rss>");
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 2u);
}

TEST(AppcastFeedTest, RefusesDocumentsItMustNotRead) {
  // In turn: no text, elements left open, a root that is not "rss", and three feeds with a DOCTYPE
  // put ahead of them: bare, with an entity, and with an outside address.
  const std::string refused[] = {
      "",
      "<rss><channel>",
      "<feed xmlns:u=\"https://tarvik.invalid/update\"><channel>" + item(kGood) +
          "</channel></feed>",
      "<!DOCTYPE rss>" + feedOf(item(kGood)),
      "<!DOCTYPE rss [<!ENTITY v \"230\">]>" + feedOf(item(kGood)),
      "<!DOCTYPE rss SYSTEM \"https://x.invalid/rss.dtd\">" + feedOf(item(kGood)),
  };
  for (const std::string& text : refused) EXPECT_FALSE(read(text)) << text;
  // A channel without items is a valid feed, so it gives an empty list and not a refusal.
  const auto empty = read(feedOf(""));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace crandle
