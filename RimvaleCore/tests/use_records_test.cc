// Last use of apps: preference dates, the recent-applications list, and what they add up to.

#include "RimvaleCore/apps/use_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/writers/archive_writers.h"

namespace rimvale {
namespace {

using base::Date;
using base::PlistArray;
using base::PlistDictionary;
using Settings = std::map<std::string, Date>;

// These roots have to lead to the same home folder as the two paths spelled out below. Otherwise
// the files the tests make are not the ones that are read.
const Roots kRoots = Roots::fixture(ItemPath());
const std::string kPreferences = "/Users/fixture/Library/Preferences/";
// Ends with the dot, so that a test can add the format, sfl3 or sfl4, as the extension.
const std::string kLists =
    "/Users/fixture/Library/Application Support/com.apple.sharedfilelist/"
    "com.apple.LSSharedFileList.RecentApplications.";

class UseRecordsTest : public ::testing::Test {
 protected:
  // Items made next are dated `seconds`.
  void at(double seconds) { fs.now = Date(seconds); }
  // The file is empty because only its date counts. The clock has to be set first, since the file
  // system dates new items by it.
  void preference(const std::string& name, double seconds) {
    at(seconds);
    fs.file(kPreferences + name + ".plist", "");
  }
  // Writing the same format again replaces the list and its date, which some tests use to change
  // the outcome of a second read.
  void list(const std::string& format, const base::Bytes& bytes, double seconds) {
    at(seconds);
    fs.file(ItemPath(kLists + format), bytes);
  }
  UseRecords read(const std::vector<std::string>& ids) const {
    return UseRecords::read(ids, fs, kRoots);
  }

  MemoryFileSystem fs{Date(0)};
};

TEST_F(UseRecordsTest, PreferenceDates) {
  preference("com.maker.One", 1000);
  preference("COM.MAKER.ONE", 2000);
  preference("COM.MAKER.TWO", 3000);
  // This id and the next get no entry although a file exists for each. The next one contains
  // slashes, so it would lead to another place instead of naming a file in the folder.
  preference("com.velquarin.crandle.tarvik", 4000);
  preference("com.maker/../com.maker.slash", 5000);
  at(6000);
  // A folder or a link with a fitting name is not a preference file, so its date does not count.
  // The link points to a real file, which must not lend it a date either.
  fs.folder(kPreferences + "com.maker.folder.plist");
  fs.link(kPreferences + "com.maker.link.plist", "com.maker.One.plist");
  const UseRecords records =
      read({"com.maker.One", "COM.MAKER.ONE", "com.maker.two", "COM.MAKER.TWO",
            "com.velquarin.crandle.tarvik", "com.maker/../com.maker.slash", "com.maker.folder",
            "com.maker.link", "com.maker.missing"});
  // Ids that differ only in case share one lowercase key. com.maker.one has 1000, the date of the
  // file named like the first id, and not the later 2000. com.maker.two gets its 3000 from the
  // file in capitals.
  EXPECT_EQ(records.settings(),
            (Settings{{"com.maker.one", Date(1000)}, {"com.maker.two", Date(3000)}}));
  EXPECT_EQ(records.recent(), std::vector<ItemPath>{});
  EXPECT_EQ(records.recentDate(), std::nullopt);
}

TEST(UseRecordsBurstTest, DatesOfBurstsAreDropped) {
  // A date is dropped when at least two others lie within 60 seconds of it. In 1000, 1060, 1120
  // only the middle one has two such neighbours, so the outer ones stay. Moving the last to 1121
  // leaves it one neighbour, and all three stay. Two files alone are never a burst, and in the
  // last case 5000 is untouched by the three equal dates.
  const struct {
    std::vector<double> dates;
    Settings kept;
  } cases[] = {
      {{1000, 1030, 1060}, {}},
      {{1000, 1060}, {{"a.b.c0", Date(1000)}, {"a.b.c1", Date(1060)}}},
      {{1000, 1060, 1120}, {{"a.b.c0", Date(1000)}, {"a.b.c2", Date(1120)}}},
      {{1000, 1060, 1121},
       {{"a.b.c0", Date(1000)}, {"a.b.c1", Date(1060)}, {"a.b.c2", Date(1121)}}},
      {{1000, 1000, 1000, 5000}, {{"a.b.c3", Date(5000)}}},
  };
  for (const auto& [dates, kept] : cases) {
    MemoryFileSystem fs(Date(0));
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < dates.size(); ++i) {
      ids.push_back("a.b.c" + std::to_string(i));
      fs.now = Date(dates[i]);
      fs.file(kPreferences + ids.back() + ".plist", "");
    }
    EXPECT_EQ(UseRecords::read(ids, fs, kRoots).settings(), kept)
        << dates.size() << " from " << dates.front();
  }
}

TEST_F(UseRecordsTest, TheNewerRecentListIsRead) {
  const auto sfl4 = writers::recentApplicationsList({"/Applications/Four.app"});
  const auto sfl3 = writers::recentApplicationsList({"/Applications/Three.app", "/A.app"});
  list("sfl4", sfl4, 100);
  // The older format wins here because its file is newer, 200 against 100.
  list("sfl3", sfl3, 200);
  UseRecords records = read({});
  EXPECT_EQ(records.recent(),
            (std::vector<ItemPath>{ItemPath("/Applications/Three.app"), ItemPath("/A.app")}));
  EXPECT_EQ(records.recentDate(), Date(200));

  // Now both lists are dated 200, and the tie goes to sfl4.
  list("sfl4", sfl4, 200);
  records = read({});
  EXPECT_EQ(records.recent(), std::vector<ItemPath>{ItemPath("/Applications/Four.app")});
  EXPECT_EQ(records.recentDate(), Date(200));

  // A folder in the place of a list is no list.
  ASSERT_EQ(fs.move(ItemPath(kLists + "sfl4"), ItemPath(kLists + "old")), std::nullopt);
  // The folder would be the newest at 300, so the answer of 200 shows that it was passed over and
  // the sfl3 file read instead.
  at(300);
  fs.folder(kLists + "sfl4");
  EXPECT_EQ(read({}).recentDate(), Date(200));
}

TEST_F(UseRecordsTest, RecentListsThatGiveNothing) {
  // Builds the layout the reader expects: a keyed archive whose root dictionary holds the list
  // under "items".
  const auto itemsArchive = [](PlistArray items) {
    return writers::keyedArchive(PlistDictionary{{"items", std::move(items)}});
  };
  // The one item that gives a path. It is put into the broken archives below as well, to show that
  // the whole list is given up there and not just the bad part.
  const PlistDictionary good{{"Bookmark", writers::bookmarkData("/Applications/Good.app")}};
  // Items without bookmark data or whose bookmark names no path are left out.
  list("sfl4",
       itemsArchive({PlistDictionary{{"Bookmark", base::bytesOf("not a bookmark")}},
                     PlistDictionary{{"uuid", "x"}}, PlistDictionary{{"Bookmark", "text"}}, good}),
       100);
  // The three unusable items before it are left out one by one without losing the good one.
  EXPECT_EQ(read({}).recent(), std::vector<ItemPath>{ItemPath("/Applications/Good.app")});

  // In order: no item with a bookmark, an item that is not a dictionary, items that are not an
  // array, a root that is not a dictionary, a plain property list instead of a keyed archive, and
  // bytes that are no property list.
  const base::Bytes nothing[] = {
      itemsArchive({PlistDictionary{{"uuid", "x"}}}),
      itemsArchive({good, "not a dictionary"}),
      writers::keyedArchive(PlistDictionary{{"items", good}}),
      writers::keyedArchive(PlistArray{good}),
      base::binaryPlist(PlistDictionary{{"items", PlistArray{good}}}).value(),
      base::bytesOf("garbage"),
  };
  for (const auto& bytes : nothing) {
    list("sfl4", bytes, 100);
    const UseRecords records = read({});
    EXPECT_EQ(records.recent(), std::vector<ItemPath>{});
    // The file itself is dated 100, but a list that gives no paths gives no date either.
    EXPECT_EQ(records.recentDate(), std::nullopt);
  }

  // An archive naming a class outside the plain values gives nothing at all.
  PlistDictionary archive =
      writers::keyedArchivePlist(PlistDictionary{{"items", PlistArray{good}}});
  // A copy, because the objects are changed here and then put back into the archive under the same
  // key.
  PlistArray objects = *archive.at("$objects").array();
  for (auto& object : objects) {
    const auto* fields = object.dictionary();
    // Finds the description of the NSArray class and gives it another name, keeping NSArray among
    // its parent classes. A reader that accepted subclasses of plain values would still read the
    // list.
    if (fields && fields->contains("$classname") && *fields->at("$classname").string() == "NSArray")
      object = PlistDictionary{{"$classname", "SFLListItem"},
                               {"$classes", PlistArray{"SFLListItem", "NSArray", "NSObject"}}};
  }
  archive.insert_or_assign("$objects", objects);
  list("sfl4", base::binaryPlist(archive).value(), 100);
  EXPECT_EQ(read({}), UseRecords::none);
}

TEST(LastSeenTest, TheLatestSignWins) {
  // Places in the recent list count one second back each from the list's date of 1000, so A stands
  // for 1000, B for 999 and C for 998.
  const UseRecords records(
      {ItemPath("/A.app"), ItemPath("/B.app"), ItemPath("/C.app")}, Date(1000),
      {{"com.maker.C", Date(999)}, {"com.maker.E", Date(998)}, {"com.maker.D", Date(50)}});
  using Kind = LastSeen::Kind;
  // C.app alone gives 998, but the preference date 999 is later and wins. For com.maker.E both are
  // 998, and the tie goes to the recent list. With a Spotlight date only that and the preference
  // date are compared: 50 beats 10, and at 50 against 50 the Spotlight date wins.
  const struct {
    std::string path;
    std::string id;
    std::optional<Date> spotlight;
    std::optional<LastSeen> seen;
  } cases[] = {
      {"/C.app", "com.maker.x", std::nullopt, LastSeen{Kind::openedRecently, Date(998)}},
      {"/C.app", "COM.MAKER.C", std::nullopt, LastSeen{Kind::used, Date(999)}},
      {"/C.app", "com.maker.E", std::nullopt, LastSeen{Kind::openedRecently, Date(998)}},
      {"/A.app", "com.maker.D", std::nullopt, LastSeen{Kind::openedRecently, Date(1000)}},
      // The metadata index's date keeps the recent list out of it.
      {"/A.app", "com.maker.D", Date(10), LastSeen{Kind::used, Date(50)}},
      {"/A.app", "com.maker.D", Date(50), LastSeen{Kind::opened, Date(50)}},
      {"/A.app", "com.maker.D", Date(2000), LastSeen{Kind::opened, Date(2000)}},
      {"/Z.app", "com.maker.D", std::nullopt, LastSeen{Kind::used, Date(50)}},
      {"/Z.app", "com.maker.none", std::nullopt, std::nullopt},
      // The path is compared as text, exactly.
      {"/a.app", "com.maker.none", std::nullopt, std::nullopt},
  };
  for (const auto& [path, id, spotlight, seen] : cases)
    EXPECT_EQ(records.lastSeen(ItemPath(path), id, spotlight), seen) << path << " " << id;

  // Without a list date the recent paths say nothing.
  const UseRecords undated({ItemPath("/A.app")}, std::nullopt, {});
  EXPECT_EQ(undated.lastSeen(ItemPath("/A.app"), "a", std::nullopt), std::nullopt);
}

TEST(LastSeenTest, NotOpenedForDays) {
  // Day 100 as the present, so 30 days back is day 70.
  const Date now(100 * 86400);
  const LastSeen exactly{LastSeen::Kind::opened, now.addingSeconds(-30 * 86400)};
  const LastSeen later{LastSeen::Kind::opened, now.addingSeconds(-30 * 86400 + 1)};
  // Exactly 30 days is enough. One second less is not, and then there is no answer.
  EXPECT_EQ(exactly.notOpened(30, now), exactly.date);
  EXPECT_EQ(later.notOpened(30, now), std::nullopt);
  EXPECT_EQ(exactly.openedDate(), exactly.date);
  // These two kinds only estimate when an app was used. Even a date 100 days back does not let
  // them say that it was not opened.
  for (const auto kind : {LastSeen::Kind::openedRecently, LastSeen::Kind::used}) {
    const LastSeen old{kind, Date(0)};
    EXPECT_EQ(old.notOpened(30, now), std::nullopt);
    EXPECT_EQ(old.openedDate(), std::nullopt);
  }
  const std::hash<LastSeen> hash;
  // Same date but different kind, so the kind has to be part of the hash.
  EXPECT_NE(hash(exactly), hash(LastSeen{LastSeen::Kind::used, exactly.date}));
}

TEST(UseRecordsValueTest, SettingsKeysAreLowercasedKeepingTheLaterDate) {
  // The later date comes first for one app and second for the other, so neither keeping the first
  // entry nor keeping the last would pass.
  const UseRecords records({}, std::nullopt,
                           {{"Com.Maker.App", Date(5)},
                            {"com.maker.app", Date(3)},
                            {"COM.MAKER.OTHER", Date(1)},
                            {"com.maker.other", Date(2)}});
  EXPECT_EQ(records.settings(),
            (Settings{{"com.maker.app", Date(5)}, {"com.maker.other", Date(2)}}));
  EXPECT_EQ(UseRecords::none, UseRecords());
}

}  // namespace
}  // namespace rimvale
