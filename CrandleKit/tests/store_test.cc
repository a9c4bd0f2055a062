// App folders and the JSON file store.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "CrandleKit/store/iso_date.h"
#include "CrandleKit/store/json_file_store.h"
#include "CrandleKit/store/kit_log.h"
#include "CrandleKit/store/plist_defaults.h"
#include "CrandleKit/store/store_folders.h"
#include "platform/tests/temporary_folder.h"

namespace crandle {
namespace {

namespace fs = std::filesystem;
using platform::testing::TemporaryFolder;

// `b` stands before `a` so that a file with sorted keys differs from the order of declaration.
// `ratio` is a double because it can then hold values that JSON cannot.
struct Kept {
  std::int64_t b = 0;
  std::string a;
  IsoDate when;
  double ratio = 0.5;
};

}  // namespace
}  // namespace crandle

// A template of `base` cannot be specialised inside `crandle`, so the namespace is closed around
// this. It has to come before the first `JSONFileStore<Kept>` that uses it.
template <>
struct base::JsonCoding<crandle::Kept> {
  static Json encode(const crandle::Kept& kept) {
    return JsonObjectWriter()
        .field("b", kept.b)
        .field("a", kept.a)
        .field("when", kept.when)
        .field("ratio", kept.ratio)
        .take();
  }
  // Every field is required when read back, so the 0.5 that `ratio` starts with applies to values
  // built in code and not to stored ones.
  static crandle::Kept decode(const Json& json) {
    const JsonObjectReader reader(json);
    return {.b = reader.required<std::int64_t>("b"),
            .a = reader.required<std::string>("a"),
            .when = reader.required<crandle::IsoDate>("when"),
            .ratio = reader.required<double>("ratio")};
  }
};

namespace crandle {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// text.
std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records every log message while it lives.
class RecordedLog {
 public:
  // `useLogSink` hands back the sink it replaces, and the destructor puts that one back. The new
  // sink holds `this`, so the object has to stay where it is while installed.
  RecordedLog() : previous_(useLogSink([this](const LogMessage& m) { messages.push_back(m); })) {}
  ~RecordedLog() { useLogSink(previous_); }
  std::vector<LogMessage> messages;

 private:
  // Declared after `messages`, so the list already exists when initialising this member installs
  // the sink that writes to it.
  LogSink previous_;
};

const IsoDate kWhen = *IsoDate::parse("2024-01-02T03:04:05Z");

TEST(StoreFoldersTest, StateFolderOnlyInDebug) {
  const StoreFolders::Places places{
      .mac = std::nullopt, .dataHome = std::string("/data"), .workingFolder = "/work"};
  const StoreFolders live{
      .app = "/data/com.example.t", .shared = std::nullopt, .defaultsSuite = std::nullopt};
  // With the debug argument false, `--state-dir` is ignored and the folder comes from `dataHome`.
  EXPECT_EQ(StoreFolders::live("com.example.t", {"prog", "--state-dir", "/x"}, false, places),
            live);
  // The first `--state-dir` wins over a later one, and the app folder, the shared folder and the
  // defaults suite all move below it.
  EXPECT_EQ(
      StoreFolders::live("com.example.t",
                         {"prog", "--state-dir", "/tmp/s", "--state-dir", "/tmp/t"}, true, places),
      (StoreFolders{.app = "/tmp/s/com.example.t",
                    .shared = "/tmp/s/shared",
                    .defaultsSuite = "/tmp/s/defaults"}));
  // A flag at the end with no value after it counts as absent.
  EXPECT_EQ(StoreFolders::live("com.example.t", {"prog", "--state-dir"}, true, places), live);
  // A relative folder is resolved against the working folder: "rel" under "/work" gives
  // "/work/rel".
  EXPECT_EQ(StoreFolders::live("com.example.t", {"prog", "--state-dir", "rel"}, true, places).app,
            "/work/rel/com.example.t");
}

// For a mounted Mac the mount folder is put before the home, "/mnt/mac" + "/Users/ann", and the
// Mac's Library is used in place of `dataHome`.
TEST(StoreFoldersTest, TheRunningMacsFolders) {
  RunningMac mac;
  mac.choice = {.kind = platform::MacChoice::Kind::mounted, .folder = "/mnt/mac", .user = "ann"};
  mac.home = "/Users/ann";
  const StoreFolders folders = StoreFolders::live(
      "com.example.t", {"prog"}, false, {.mac = mac, .dataHome = "/data", .workingFolder = "/"});
  EXPECT_EQ(folders.app, "/mnt/mac/Users/ann/Library/Application Support/com.example.t");
  EXPECT_EQ(folders.shared,
            "/mnt/mac/Users/ann/Library/Group Containers/ZW8KD1RXQ5.com.velquarin.crandle");
  EXPECT_EQ(folders.defaultsSuite, std::nullopt);
}

TEST(JsonFileStoreTest, SavesSortedCompactOneLine) {
  const TemporaryFolder temporary;
  // Neither "a" nor "b" exists yet, so `save` has to create the folders on the way to the file.
  const JSONFileStore<Kept> store(temporary.at("a/b/state.json"), "test");
  store.save({.b = 1, .a = "x", .when = kWhen, .ratio = 0.5});
  EXPECT_EQ(contentsOf(store.path()),
            R"({"a":"x","b":1,"ratio":0.5,"when":"2024-01-02T03:04:05Z"})");
  const auto loaded = store.load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->when, kWhen);
  EXPECT_EQ(loaded->a, "x");
}

TEST(JsonFileStoreTest, AFailedSaveKeepsTheOldFile) {
  const TemporaryFolder temporary;
  const JSONFileStore<Kept> store(temporary.at("state.json"), "test");
  store.save({.b = 1, .a = "x", .when = kWhen});
  const std::string before = contentsOf(store.path());
  // JSON has no form for NaN or infinity, so encoding throws. The old file survives only if
  // nothing touches it before encoding has succeeded.
  EXPECT_THROW(
      store.save(
          {.b = 2, .a = "y", .when = kWhen, .ratio = std::numeric_limits<double>::quiet_NaN()}),
      std::invalid_argument);
  EXPECT_THROW(
      store.save(
          {.b = 2, .a = "y", .when = kWhen, .ratio = std::numeric_limits<double>::infinity()}),
      std::invalid_argument);
  // The single byte 0xff is not valid UTF-8, and it fails with a different exception type than the
  // numbers do.
  EXPECT_THROW(store.save({.b = 2, .a = "\xff", .when = kWhen}), base::DecodeError);
  EXPECT_EQ(contentsOf(store.path()), before);
  // Exactly one entry in the folder shows that the failed saves left no partial or temporary file
  // beside the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(temporary.path()), fs::directory_iterator()), 1);
}

TEST(JsonFileStoreTest, MissingAndUnreadableFiles) {
  const TemporaryFolder temporary;
  const JSONFileStore<Kept> store(temporary.at("state.json"), "test");
  {
    // A missing file is a normal state: reading, loading and removing it log nothing. The block
    // ends this recorder before the next one is installed, so each restores the right sink.
    const RecordedLog log;
    EXPECT_EQ(store.read().state, JsonFile::State::missing);
    EXPECT_FALSE(store.load());
    store.remove();
    EXPECT_TRUE(log.messages.empty());
  }
  EXPECT_TRUE(fs::is_empty(temporary.path()));
  // A lone brace is cut-off JSON. `load` then returns nothing and moves the file aside under a
  // dated name, which keeps the bytes and frees the path for the next save.
  temporary.file("state.json", "{");
  const RecordedLog log;
  EXPECT_FALSE(store.load());
  EXPECT_FALSE(fs::exists(store.path()));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temporary.path())) {
    names.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("state.unreadable-")) << names[0];
  // The time in the name varies, so only its length is compared: 17 characters of prefix, 15 of
  // date and time and 5 of extension make 37.
  EXPECT_EQ(names[0].size(), std::string("state.unreadable-yyyyMMdd-HHmmss.json").size());
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0].category, "store");
  EXPECT_EQ(log.messages[0].level, LogMessage::Level::error);
  EXPECT_NE(log.messages[0].text.find("unreadable, moved to " + names[0]), std::string::npos);
  // A value of the wrong shape names the place of the error, never the stored bytes.
  temporary.file("state.json", R"({"b":"secret"})");
  EXPECT_FALSE(store.load());
  // The second failure adds exactly one message to the first.
  ASSERT_EQ(log.messages.size(), 2u);
  EXPECT_EQ(log.messages[1].text.find("secret"), std::string::npos);
  // A folder where the file should be is a read error: logged, not moved.
  fs::remove_all(temporary.path());
  fs::create_directories(store.path());
  EXPECT_EQ(store.read().state, JsonFile::State::couldNotRead);
  EXPECT_TRUE(fs::is_directory(store.path()));
}

TEST(IsoDateTest, WholeSecondsInUtc) {
  EXPECT_EQ(kWhen.text(), "2024-01-02T03:04:05Z");
  // An offset is taken off to reach UTC: 05:04:05 at +02:00 is 03:04:05, and 22:04:05 at -05:00 on
  // the 1st is 03:04:05 on the 2nd.
  EXPECT_EQ(IsoDate::parse("2024-01-02T05:04:05+02:00"), kWhen);
  EXPECT_EQ(IsoDate::parse("2024-01-01T22:04:05-05:00"), kWhen);
  // Fractions of a second, days the month does not have and a space in place of the "T" are
  // refused, not repaired.
  EXPECT_EQ(IsoDate::parse("2024-01-02T03:04:05.5Z"), std::nullopt);
  EXPECT_EQ(IsoDate::parse("2024-02-30T03:04:05Z"), std::nullopt);
  EXPECT_EQ(IsoDate::parse("2024-01-02 03:04:05Z"), std::nullopt);
  // Dates count seconds from the start of 2001. The fraction is cut off when written, so 0.75
  // stays at second 00.
  EXPECT_EQ(IsoDate{base::Date(0.75)}.text(), "2001-01-01T00:00:00Z");
}

}  // namespace
}  // namespace crandle

namespace crandle {
namespace {

TEST(PlistDefaultsTest, ASuiteReadsBackWhenOpenedAnew) {
  const TemporaryFolder temporary;
  // A suite given as a path gets ".plist" appended and ignores the home and the id. Without a
  // suite the id names a file in the home's preferences folder.
  const std::string file = PlistDefaults::domainFile(temporary.at("s/defaults"), "/home", "id");
  EXPECT_EQ(file, temporary.at("s/defaults.plist"));
  EXPECT_EQ(PlistDefaults::domainFile(std::nullopt, "/h", "com.example.t"),
            "/h/Library/Preferences/com.example.t.plist");
  {
    // The block ends this object before the file is opened again, so the later checks do not read
    // from the object that wrote the values.
    PlistDefaults defaults(file);
    defaults.setBoolean("grant.camera.seen", true);
    defaults.setText("name", "Ann");
    defaults.setInteger("count", 42);
    defaults.setInteger("gone", 1);
    defaults.remove("gone");
  }
  const PlistDefaults reopened(file);
  EXPECT_EQ(reopened.boolean("grant.camera.seen"), true);
  EXPECT_EQ(reopened.text("name"), "Ann");
  EXPECT_EQ(reopened.integer("count"), 42);
  EXPECT_EQ(reopened.integer("gone"), std::nullopt);
  // Reading with the wrong type gives nothing: the integer 42 is not turned into a text.
  EXPECT_EQ(reopened.text("count"), std::nullopt);

  // The property list breaks off before its value. Opening it does not throw, and the old values
  // "name" and "count" are gone.
  temporary.file("s/defaults.plist", "<plist><dict><key>x</key>");
  const PlistDefaults damaged(file);
  EXPECT_EQ(damaged.text("name"), std::nullopt);
  EXPECT_EQ(damaged.integer("count"), std::nullopt);
}

}  // namespace
}  // namespace crandle
