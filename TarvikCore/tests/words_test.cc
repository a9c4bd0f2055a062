// The text catalog: finding its bundle, looking texts up, putting values in; and the words of
// refused rule packs.

#include "TarvikCore/text/words.h"

#include <gtest/gtest.h>

#include <thread>

#include "CrandleKit/testing/noting_text_table.h"
#include "CrandleKit/text/memory_text_table.h"
#include "RimvaleCore/files/memory_file_system.h"
#include "TarvikCore/text/text_catalog.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Kind = RulePack::Refusal::Kind;

using crandle::MemoryTextTable;
using crandle::testing::NotingTextTable;

// Every catalog text of the process comes from this table, which has no entries.
const std::shared_ptr<NotingTextTable> kEmptyTable = [] {
  auto table = std::make_shared<NotingTextTable>();
  // Runs while the namespace's statics are initialised, before any test body, because
  // `TextCatalog::shared()` takes the search only once, when it is first called. The opener
  // ignores the path and hands out the same table each time, so the tests can count its lookups.
  TextCatalog::useSearch(
      {.places = {ItemPath("/app")}, .open = [table](const ItemPath&) { return table; }});
  return table;
}();

TEST(WordsTest, RefusalsByKeyWithTheirEnglishDefaults) {
  const std::vector<std::pair<RulePack::Refusal, std::string>> expected{
      {{Kind::compile, "line 3: syntax error"},
       "Tarvik kept its rules. The new file has a rule it can't read."},
      {{Kind::unreadable}, "Tarvik kept its rules. The new file can't be read."},
      {{Kind::signature}, "Tarvik kept its rules. The new file's signature didn't check out."},
      {{Kind::hash}, "Tarvik kept its rules. The new file arrived damaged."},
      {{Kind::notNewer}, "These are the newest rules."},
      {{Kind::needsNewerApp}, "Newer rules need a newer Tarvik. It keeps the rules it has."},
      {{Kind::notSaved}, "Tarvik kept its rules. It couldn't save the new ones to its folder."},
  };
  // The shared table is empty, so each text falls through to the English default of its key.
  for (const auto& [refusal, text] : expected) EXPECT_EQ(Words::rulesRefused(refusal), text);

  // A catalog of its own, so the process's catalog keeps its empty table.
  const TextCatalog translated({.places = {ItemPath("/app")}, .open = [](const ItemPath&) {
                                  return std::make_shared<MemoryTextTable>(MemoryTextTable::Entries{
                                      {"rules.refused.app", "Neuere Regeln brauchen …"}});
                                }});
  // The English given here is shorter than the real default, which doesn't matter: only
  // placeholders are compared, and neither text has one, so the translation is used.
  EXPECT_EQ(translated.text("rules.refused.app", "Newer rules need a newer Tarvik."),
            "Neuere Regeln brauchen …");
}

TEST(WordsTest, FixedTextsAreLookedUpOnceFromAnyThread) {
  // Counted as a difference, since other tests look texts up in the same table. No earlier code in
  // the process may read these two texts: they would already be kept, and the difference would
  // fall below 2.
  const int before = kEmptyTable->lookups();
  std::vector<std::string> seen(8);
  std::vector<std::thread> threads;
  // `seen` has its full size before the threads start, so each thread writes to an element of its
  // own that never moves.
  for (auto& text : seen) threads.emplace_back([&text] { text = Words::quickScan(); });
  for (auto& thread : threads) thread.join();
  for (const auto& text : seen) EXPECT_EQ(text, "Quick Scan");
  EXPECT_EQ(Words::fullScan(), "Full Scan");
  EXPECT_EQ(Words::quickScan(), "Quick Scan");
  // Nine reads of quickScan share one lookup and the read of fullScan adds the other.
  EXPECT_EQ(kEmptyTable->lookups() - before, 2);
}

TEST(TextCatalogTest, PutsValuesIntoFormats) {
  EXPECT_EQ(formatText("%lld files match a rule", {std::int64_t{1500}}), "1500 files match a rule");
  EXPECT_EQ(formatText("%lld of %lld", {std::int64_t{-3}, std::int64_t{7}}), "-3 of 7");
  // The first argument itself looks like a format. If the result were scanned again, "x" would
  // land inside that argument instead of between the parentheses.
  EXPECT_EQ(formatText("Check %@ (%@)", {std::string("%@ and %lld"), std::string("x")}),
            "Check %@ and %lld (x)");
  // "%%" becomes a single percent sign and takes no argument, so "it" still goes to "%@".
  EXPECT_EQ(formatText("100%% of %@", {std::string("it")}), "100% of it");
  // With no argument to put in, the format comes back as it stands.
  EXPECT_EQ(formatText("Rule %@", {}), "Rule %@");
}

TEST(TextCatalogTest, FindsTheBundleInTheFirstPlaceThatHasIt) {
  rimvale::MemoryFileSystem files(base::Date(0));
  files.file("/second/TarvikCore_TarvikCore.bundle/en.lproj/Localizable.json",
             R"({"scan.quick": "Second"})");
  files.file("/third/TarvikCore_TarvikCore.bundle/en.lproj/Localizable.json",
             R"({"scan.quick": "Third"})");
  int opened = 0;
  const TextCatalog catalog(
      {.places = {ItemPath("/first"), std::nullopt, ItemPath("/second"), ItemPath("/third")},
       .open = [&](const ItemPath& bundle) {
         // Counts failed attempts too: /first has no such folder, so its opener call returns null
         // and the search moves on.
         ++opened;
         return openCatalogBundle(files, bundle, {});
       }});
  EXPECT_EQ(catalog.text("scan.quick", "Quick Scan"), "Second");
  // The table from /second lacks this key. The search does not go on to /third for it; the English
  // default is the answer.
  EXPECT_EQ(catalog.text("scan.full", "Full Scan"), "Full Scan");
  // The empty place is passed over without a call, /third is never tried, and the second lookup
  // reuses the bundle already found.
  EXPECT_EQ(opened, 2);  // sought once: /first, then /second
}

TEST(TextCatalogTest, PicksTheUsersLanguageElseEnglish) {
  rimvale::MemoryFileSystem files(base::Date(0));
  const ItemPath bundle("/app/TarvikCore_TarvikCore.bundle");
  // The number under "scan.quick" is no text, so that key counts as missing, while "scan.full" in
  // the same table stays usable.
  files.file("/app/TarvikCore_TarvikCore.bundle/en.lproj/Localizable.json",
             R"({"scan.full": "Full Scan!", "scan.quick": 3})");
  files.file("/app/TarvikCore_TarvikCore.bundle/de.lproj/Localizable.json",
             R"({"scan.full": "Alles prüfen"})");
  // No table exists for "fr", so the next language is tried, and "de-CH" falls back to "de" before
  // English is considered.
  EXPECT_EQ(openCatalogBundle(files, bundle, {"fr", "de-CH"})->entry("scan.full"), "Alles prüfen");
  EXPECT_EQ(openCatalogBundle(files, bundle, {"fr"})->entry("scan.full"), "Full Scan!");
  EXPECT_EQ(openCatalogBundle(files, bundle, {"fr"})->entry("scan.quick"), std::nullopt);
  // A folder without tables gives an empty table, but a missing folder gives null. The search
  // depends on the difference: only null sends it on to the next place.
  files.folder("/empty/TarvikCore_TarvikCore.bundle");
  EXPECT_EQ(openCatalogBundle(files, ItemPath("/empty/TarvikCore_TarvikCore.bundle"), {"en"})
                ->entry("scan.full"),
            std::nullopt);
  EXPECT_EQ(openCatalogBundle(files, ItemPath("/missing"), {"en"}), nullptr);
}

TEST(TextCatalogDeathTest, StopsWhenTheBundleIsNowhere) {
  // Building the catalog opens nothing, so the failure comes at the first lookup, inside the death
  // test's child process.
  const TextCatalog catalog({.places = {ItemPath("/a"), ItemPath("/b")},
                             .open = [](const ItemPath&) { return nullptr; }});
  EXPECT_DEATH(catalog.text("scan.quick", "Quick Scan"),
               "unable to find bundle named TarvikCore_TarvikCore");
}

}  // namespace
}  // namespace tarvik
