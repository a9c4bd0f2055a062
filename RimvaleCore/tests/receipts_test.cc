// Installer receipts, their shared path lists, and the known-apps table.

#include "RimvaleCore/leftovers/receipts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/leftovers/known_apps.h"
#include "RimvaleCore/tests/item_paths.h"

namespace rimvale {
namespace {

using Paths = std::vector<ItemPath>;
using Error = KnownApps::LoadError;

// The files are relative to the prefix, as in a receipt, so they have no leading slash. The path
// is left unset.
Receipt receipt(std::vector<std::string> files, const char* prefix = "/") {
  return Receipt{.id = "com.example.pkg",
                 .version = "1.0",
                 .prefix = ItemPath(prefix),
                 .files = std::move(files)};
}

// Each file is joined to the prefix first, and only then are the dots applied. From /usr/local,
// ../../etc climbs two folders and gives /etc, so a listed path can end up outside the prefix.
TEST(ReceiptTest, ListsFilesBelowThePrefixWithDotsApplied) {
  EXPECT_EQ(
      receipt({"Applications/Foo.app", "Applications/Foo.app/Contents", "Library/A/../B"}).listed(),
      paths({"/Applications/Foo.app", "/Applications/Foo.app/Contents", "/Library/B"}));
  EXPECT_EQ(receipt({"./bin/tool", "../../etc"}, "/usr/local").listed(),
            paths({"/usr/local/bin/tool", "/etc"}));
}

// An unset path is left out of the JSON, and reading it back gives an equal receipt. The four
// other keys are required, and leaving one out is an error and not an empty default.
TEST(ReceiptTest, PathIsOptionalInTheStoredForm) {
  const Receipt without = receipt({"a"});
  const base::Json stored = base::toJson(without);
  EXPECT_FALSE(stored.contains("path"));
  EXPECT_EQ(base::fromJson<Receipt>(stored), without);
  Receipt with = without;
  with.path = ItemPath("/private/var/db/receipts/com.example.pkg.bom");
  EXPECT_EQ(base::fromJson<Receipt>(base::toJson(with)), with);
  // Hashes of unequal values may coincide in general; for this pair the difference shows that the
  // path takes part in the hash.
  EXPECT_NE(std::hash<Receipt>()(with), std::hash<Receipt>()(without));
  for (const char* key : {"id", "version", "prefix", "files"}) {
    base::Json missing = stored;
    missing.erase(key);
    EXPECT_THROW(base::fromJson<Receipt>(missing), base::DecodeError) << key;
  }
}

// The depths are 3, 1, 2, 2 and 1. Sorted by depth this gives a and z, then a/b and x/y, then
// a/b/c, with ties in the order of the receipt. Parents thus come before what they contain.
TEST(ReceiptListsTest, ShallowFirstKeepsTheOrderOfEqualDepths) {
  const ReceiptLists lists({receipt({"a/b/c", "a", "a/b", "x/y", "z"})});
  const auto& built = lists.lists();
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].second.shallowFirst, paths({"/a", "/z", "/a/b", "/x/y", "/a/b/c"}));
  EXPECT_EQ(built[0].second.set.size(), 5u);
  EXPECT_TRUE(built[0].second.set.contains(ItemPath("/x/y")));
  EXPECT_EQ(built[0].first, lists.receipts()[0]);
}

// The lists are built on the first request, and the callback counts the builds. Sixteen threads
// ask at about the same time, and the count must still be one.
TEST(ReceiptListsTest, BuildsOnceForManyThreads) {
  std::atomic<int> builds = 0;
  const ReceiptLists lists({receipt({"a", "b/c"}), receipt({"d"}, "/Library")}, [&] { ++builds; });
  // Sized before the threads start, because each holds a reference to its own element and a
  // growing vector would move them. The results are read only after all threads are joined.
  std::vector<const ReceiptLists::Built*> seen(16);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&lists, &slot] { slot = &lists.lists(); });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(builds, 1);
  for (const auto* built : seen) EXPECT_EQ(*built, *seen.front());
  EXPECT_EQ(seen.front()->at(1).second.shallowFirst, paths({"/Library/d"}));
}

// Fixed places for the table tests: a path that begins with a tilde resolves below /Users/me, and
// /Library is the local Library.
Roots receiptsRoots() {
  return Roots{.home = ItemPath("/Users/me"),
               .localLibrary = ItemPath("/Library"),
               .system = ItemPath("/System"),
               .applications = {ItemPath("/Applications")},
               .systemApplications = {ItemPath("/System/Applications")},
               .receipts = ItemPath("/private/var/db/receipts"),
               .temporary = {},
               .binaries = {},
               .volumes = {},
               .users = ItemPath("/Users")};
}

// Builds a table of one row. The values go into the JSON unescaped, so they must not contain
// quotes or backslashes.
std::string document(const std::string& id, const std::string& path,
                     const std::string& source = "https://example.com/uninstall") {
  return R"([{"bundleID":")" + id + R"(","paths":[")" + path + R"("],"source":")" + source +
         R"("}])";
}

// Turns the thrown error into a value, so that the cases can be compared in a loop. A load that
// succeeds returns the text <loaded>, which no case expects, and so fails the comparison. Other
// exceptions pass through.
Error loadError(const std::string& text) {
  try {
    KnownApps::load(text, receiptsRoots());
  } catch (const Error& error) {
    return error;
  }
  return Error(Error::Case::malformed, "<loaded>");
}

// The first two rows name the same app in different case. Their paths are joined in the order of
// the rows, and the source is the one of the first row.
TEST(KnownAppsTest, LoadsRowsAndJoinsIdentifiers) {
  EXPECT_TRUE(KnownApps::load("[]", receiptsRoots()).rows.empty());
  const std::string text =
      R"([{"bundleID":"com.example.App","paths":["~/Library/Application Support/Example"],
           "source":"https://example.com/a"},
          {"bundleID":"COM.EXAMPLE.APP","paths":["/Library/Application Support/Example"],
           "source":"https://example.com/b"},
          {"bundleID":"com.example.Empty","paths":[],"source":"https://example.com/c"}])";
  const KnownApps known = KnownApps::load(text, receiptsRoots());
  ASSERT_EQ(known.rows.size(), 3u);
  EXPECT_EQ(known.paths("Com.Example.App"), paths({"/Users/me/Library/Application Support/Example",
                                                   "/Library/Application Support/Example"}));
  EXPECT_EQ(known.source("com.example.app"), "https://example.com/a");
  EXPECT_TRUE(known.paths("com.example.Empty").empty());
  // The row without paths still counts among the rows and keeps its source, but gets no resolved
  // entry; the two joined rows share one.
  EXPECT_EQ(known.resolved.size(), 1u);
  EXPECT_EQ(known.source("com.example.Empty"), "https://example.com/c");
  EXPECT_EQ(known.source("com.example.Other"), std::nullopt);
}

// Each document breaks one rule. Paths have to lie inside a Library without dots, and neither the
// Library itself nor its Application Support folder will do. A refused path is reported as written
// in the table, and a refused source by the row's identifier. The last four have the wrong shape:
// no list, a missing key, a number as identifier, and broken JSON.
TEST(KnownAppsTest, RefusesUnconfinedPathsSourcesAndMalformedDocuments) {
  const std::pair<std::string, Error> cases[] = {
      {document("a.b.c", "Library/Foo"), Error(Error::Case::notAllowed, "Library/Foo")},
      {document("a.b.c", "~/Documents/Foo"), Error(Error::Case::notAllowed, "~/Documents/Foo")},
      {document("a.b.c", "~/Library/../Foo"), Error(Error::Case::notAllowed, "~/Library/../Foo")},
      {document("a.b.c", "~/Library"), Error(Error::Case::notAllowed, "~/Library")},
      {document("a.b.c", "~/Library/Application Support"),
       Error(Error::Case::notAllowed, "~/Library/Application Support")},
      {document("a.b.c", "/Library/Mobile Documents/x"),
       Error(Error::Case::notAllowed, "/Library/Mobile Documents/x")},
      {document("a.b.c", "~/Library/Caches/x", "http://example.com"),
       Error(Error::Case::noSource, "a.b.c")},
      {R"({"bundleID":"a.b.c","paths":[],"source":"https://x"})", Error(Error::Case::malformed)},
      {R"([{"bundleID":"a.b.c","paths":[]}])", Error(Error::Case::malformed)},
      {R"([{"bundleID":1,"paths":[],"source":"https://x"}])", Error(Error::Case::malformed)},
      {"[", Error(Error::Case::malformed)},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(loadError(text), error) << text;
}

// A resource that is missing, or a folder in its place, gives an empty table, while a file that
// cannot be loaded throws. The bundle is opened once and the file changes afterwards, so each call
// has to read it anew.
TEST(KnownAppsTest, ShippedReadsTheBundlesResource) {
  const auto files = std::make_shared<MemoryFileSystem>(base::Date(0));
  files->folder("/res/RimvaleCore_RimvaleCore.bundle");
  const auto bundle = ResourceBundle::open(files, ItemPath("/res/RimvaleCore_RimvaleCore.bundle"));
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(KnownApps::shipped(receiptsRoots(), *bundle).rows.empty());
  files->folder("/res/RimvaleCore_RimvaleCore.bundle/known-apps.json");
  EXPECT_TRUE(KnownApps::shipped(receiptsRoots(), *bundle).rows.empty());
  files->file("/res/RimvaleCore_RimvaleCore.bundle/known-apps.json",
              document("com.example.App", "~/Library/Caches/Example"));
  EXPECT_EQ(KnownApps::shipped(receiptsRoots(), *bundle).paths("com.example.App"),
            paths({"/Users/me/Library/Caches/Example"}));
  // Valid JSON, but an object where a list of rows is required, so it is an error and not an empty
  // table.
  files->file("/res/RimvaleCore_RimvaleCore.bundle/known-apps.json", "{}");
  EXPECT_THROW(KnownApps::shipped(receiptsRoots(), *bundle), Error);
  // Opening a bundle that does not exist gives null instead of throwing, so the result has to be
  // checked before use.
  EXPECT_EQ(ResourceBundle::open(files, ItemPath("/missing")), nullptr);
}

}  // namespace
}  // namespace rimvale
