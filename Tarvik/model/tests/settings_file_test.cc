// Loading and saving settings.json, a damaged file kept aside and saves that must not happen.

#include "Tarvik/model/settings_file.h"

#include <gtest/gtest.h>

#include "Tarvik/model/testing/memory_data_folder.h"

namespace tarvik {
namespace {

using testing::MemoryDataFolder;

// A missing file is the normal first start, not damage, and loading must not create one.
TEST(SettingsFileTest, MissingFileGivesDefaultsAndWritesNothing) {
  MemoryDataFolder folder;
  const LoadedSettings loaded = loadSettings(folder);
  EXPECT_EQ(loaded.settings, TarvikSettings());
  EXPECT_FALSE(loaded.damaged);
  EXPECT_EQ(folder.writes, 0);
}

TEST(SettingsFileTest, GoodFileIsTaken) {
  MemoryDataFolder folder;
  // Two keys are given and the rest are absent, which does not count as damage.
  folder.files["settings.json"] = R"({"showIcon":false,"keepHeld":true})";
  const LoadedSettings loaded = loadSettings(folder);
  EXPECT_FALSE(loaded.settings.showIcon);
  EXPECT_TRUE(loaded.settings.keepHeld);
  EXPECT_FALSE(loaded.damaged);
  EXPECT_EQ(folder.writes, 0);
}

TEST(SettingsFileTest, UndecodableFileIsCopiedAsideAndMarkedDamaged) {
  // Three ways to fail decoding: a key with the wrong type, text that is not JSON, and valid JSON
  // whose top level is not an object. One bad value is enough to fall back to the defaults for the
  // whole record.
  for (std::string_view text : {R"({"keepHeld":"yes"})", "not json", "[]"}) {
    MemoryDataFolder folder;
    folder.files["settings.json"] = std::string(text);
    const LoadedSettings loaded = loadSettings(folder);
    EXPECT_EQ(loaded.settings, TarvikSettings()) << text;
    EXPECT_TRUE(loaded.damaged) << text;
    EXPECT_EQ(folder.files["settings.json.damaged"], text);
    EXPECT_EQ(folder.files["settings.json"], text) << "the damaged file stays until a save";
  }
}

TEST(SettingsFileTest, UnreadableFileIsMarkedDamaged) {
  MemoryDataFolder folder;
  // Here the read itself fails, so there is no text to decode, and the result is the same defaults
  // and mark.
  folder.failReads = true;
  const LoadedSettings loaded = loadSettings(folder);
  EXPECT_EQ(loaded.settings, TarvikSettings());
  EXPECT_TRUE(loaded.damaged);
}

TEST(SettingsFileTest, SaveWritesTheWholeRecord) {
  MemoryDataFolder folder;
  TarvikSettings settings;
  settings.showIcon = false;
  ASSERT_TRUE(saveSettings(folder, settings));
  // The exact text fixes the key order and shows that unchanged settings are written as well.
  EXPECT_EQ(folder.files["settings.json"],
            R"({"onboarded":false,"firstRunStep":0,"ruleUpdates":true,"keepHeld":false,)"
            R"("ignored":{},"scheduled":"off","watchDownloads":true,"showIcon":false,)"
            R"("readGrants":false})");
}

TEST(SettingsFileTest, SavingWhatTheFileHoldsAlreadyWritesNothing) {
  MemoryDataFolder folder;
  TarvikSettings settings;
  ASSERT_TRUE(saveSettings(folder, settings));
  // A save compares its text with what the file holds, so this one succeeds without a second
  // write.
  ASSERT_TRUE(saveSettings(folder, settings));
  EXPECT_EQ(folder.writes, 1);
  settings.showIcon = false;
  ASSERT_TRUE(saveSettings(folder, settings));
  EXPECT_EQ(folder.writes, 2);
  EXPECT_EQ(loadSettings(folder).settings, settings);

  // The settings are unchanged, but with reads failing the save cannot tell, so it writes and the
  // count goes from 2 to 3.
  folder.failReads = true;
  ASSERT_TRUE(saveSettings(folder, settings)) << "an unreadable file is written over";
  EXPECT_EQ(folder.writes, 3);
}

TEST(SettingsFileTest, TextThatIsNotUtf8FailsTheSaveAndKeepsTheOldFile) {
  MemoryDataFolder folder;
  folder.files["settings.json"] = "{}";
  // The byte FF occurs nowhere in UTF-8, and C3 opens a two-byte sequence that is cut off here.
  // One case spoils the key and the other the title, since both end up in the file.
  for (const auto& [key, title] : {std::pair<std::string, std::string>{"k\xFF", "t"},
                                   std::pair<std::string, std::string>{"k", "t\xC3"}}) {
    TarvikSettings settings;
    settings.ignored = {{key, title}};
    EXPECT_FALSE(saveSettings(folder, settings));
  }
  EXPECT_EQ(folder.writes, 0);
  EXPECT_EQ(folder.files["settings.json"], "{}");
}

TEST(SettingsFileTest, AFileThatCouldNotBeKeptAsideIsNotWrittenOver) {
  // A damaged file, and one whose ignore keys a save leaves out.
  for (std::string_view text :
       {std::string_view("not json"),
        std::string_view(
            R"({"ignored":{"file|/Users/f/../../../etc/x|3|0.0":"x"},"showIcon":false})")}) {
    MemoryDataFolder folder;
    folder.files["settings.json"] = std::string(text);
    // Just the copy's name fails. The main file could still be written, so the refused save below
    // is due to the missing copy.
    folder.failingNames.insert("settings.json.damaged");
    const LoadedSettings loaded = loadSettings(folder);
    // Asked with count, because indexing the map would insert an empty entry under this name.
    EXPECT_EQ(folder.files.count("settings.json.damaged"), 0u) << text;
    TarvikSettings settings = loaded.settings;
    // Makes the record differ from the loaded one, so there is something to save.
    settings.keepHeld = true;
    EXPECT_FALSE(saveSettings(folder, settings)) << text;
    EXPECT_EQ(folder.files["settings.json"], text) << "kept as the only copy";

    // Once the copy can be made, the save makes it first.
    folder.failingNames.clear();
    // The same save now succeeds: the old text goes to the copy first, and then the new record
    // replaces it.
    EXPECT_TRUE(saveSettings(folder, settings)) << text;
    EXPECT_EQ(folder.files["settings.json.damaged"], text);
    EXPECT_EQ(loadSettings(folder).settings, settings);
  }
}

TEST(SettingsFileTest, FailedWriteIsReported) {
  MemoryDataFolder folder;
  folder.failWrites = true;
  EXPECT_FALSE(saveSettings(folder, TarvikSettings()));
}

}  // namespace
}  // namespace tarvik
