/*
 * Checks how parseGrants turns the bytes of a macOS privacy database into grants, and when it
 * gives up on them. The fixture has the SQLite writer build a database from SQL in a temporary
 * folder, then passes the bytes straight to the parser, so a test can damage them in between.
 * Input the parser can't make sense of must come back as the unknownLayout state, neither as a
 * crash nor as an empty list of grants. The last test stands outside the fixture and checks in a
 * fresh process when the SQLite library gets loaded.
 */
#include "mac-adapters/access/grant_parser.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "mac-adapters/writers/sqlite_database.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

// Inserts that give no column list rely on this column order, so a reordered column would shift
// their values.
constexpr const char* kAccessTable =
    "CREATE TABLE access (service TEXT NOT NULL, client TEXT NOT NULL, client_type INTEGER, "
    "auth_value INTEGER, auth_reason INTEGER, csreq BLOB, indirect_object_identifier TEXT, "
    "last_modified INTEGER);";

class GrantParserTest : public ::testing::Test {
 protected:
  platform::testing::TemporaryFolder scratch;

  // A failed write is recorded with its SQL but doesn't stop the test: the caller goes on with
  // empty bytes, which the parser reports as unknownLayout. A test that expects unknownLayout
  // therefore still fails when its database was never built.
  base::Bytes database(const std::string& sql, bool wal = false) {
    std::optional<base::Bytes> bytes = writers::sqliteDatabase(sql, scratch.path(), wal);
    EXPECT_TRUE(bytes) << sql;
    return bytes.value_or(base::Bytes());
  }
  GrantCoverage parse(const std::string& sql, bool wal = false) {
    return parseGrants(database(sql, wal), GrantScope::thisAccount);
  }
  static bool unknown(const GrantCoverage& coverage) {
    return coverage.state == GrantCoverage::Case::unknownLayout;
  }
};

TEST_F(GrantParserTest, ReadsRowsIntoGrants) {
  // Of the eight rows, four become grants, three are counted as unreadable (camera with 1 and 3,
  // microphone with NULL) and the Bluetooth row leaves no trace, because its service isn't one the
  // parser knows.
  const GrantCoverage coverage = parse(
      std::string(kAccessTable) +
          "INSERT INTO access VALUES ('kTCCServiceCamera', 'com.example.cam', 0, 2, 4, "
          "x'fade0c00', "
          "'ignored', 1700000000);"
          "INSERT INTO access VALUES ('kTCCServiceAppleEvents', 'com.example.a', 0, 0, 5, x'', "
          "'com.example.b', 10);"
          "INSERT INTO access VALUES ('kTCCServiceAppleEvents', 'com.example.a', 2, 2, 6, NULL, "
          "'UNUSED', 10);"
          "INSERT INTO access VALUES ('kTCCServiceSystemPolicyAllFiles', '/usr/local/bin/tool', 1, "
          "2, "
          "NULL, NULL, NULL, NULL);"
          "INSERT INTO access VALUES ('kTCCServiceBluetoothAlways', 'x', 0, 3, 0, NULL, NULL, 0);"
          "INSERT INTO access VALUES ('kTCCServiceCamera', 'y', 0, 1, 0, NULL, NULL, 0);"
          "INSERT INTO access VALUES ('kTCCServiceCamera', 'z', 0, 3, 0, NULL, NULL, 0);"
          "INSERT INTO access VALUES ('kTCCServiceMicrophone', 'n', 0, NULL, 0, NULL, NULL, 0);",
      /*wal=*/true);
  ASSERT_TRUE(coverage.isRead());
  // Must stop the test on a mismatch, since the lines below index up to element 3.
  ASSERT_EQ(coverage.grants().size(), 4u);
  const Grant& camera = coverage.grants()[0];
  EXPECT_EQ(camera.client, GrantClient::bundleID("com.example.cam"));
  EXPECT_EQ(camera.answer, GrantAnswer::allowed);
  EXPECT_EQ(camera.setBy, GrantSetBy::settings);
  EXPECT_EQ(camera.changed, base::Date::fromUnix(1700000000));
  EXPECT_EQ(camera.requirement, (base::Bytes{0xfa, 0xde, 0x0c, 0x00}));
  // The row does hold a target, 'ignored', but a camera grant has none, so the column is dropped.
  EXPECT_FALSE(camera.target);
  EXPECT_EQ(camera.scope, GrantScope::thisAccount);
  EXPECT_EQ(coverage.grants()[1].target, "com.example.b");
  EXPECT_EQ(coverage.grants()[1].setBy, GrantSetBy::reachedForFiles);
  // An empty csreq blob reads the same as NULL: no requirement.
  EXPECT_FALSE(coverage.grants()[1].requirement);
  // For Apple events, the text 'UNUSED' stands for no target and must not appear as a client name.
  EXPECT_FALSE(coverage.grants()[2].target);
  // This row has client_type 2, yet it gives a bundle ID just as type 0 does; type 1 in the next
  // row gives a path.
  EXPECT_EQ(coverage.grants()[2].client, GrantClient::bundleID("com.example.a"));
  const Grant& everyFile = coverage.grants()[3];
  EXPECT_TRUE(everyFile.everyFile);
  EXPECT_EQ(everyFile.client, GrantClient::path(rimvale::ItemPath("/usr/local/bin/tool")));
  EXPECT_EQ(everyFile.setBy, GrantSetBy::notSaid);
  EXPECT_FALSE(everyFile.changed);  // a NULL change date is no date, not 1970
  // Answers that are neither 0 nor 2, NULL included, count per kind; unknown services not at all.
  EXPECT_EQ(coverage.unreadable,
            (std::map<AccessKind, int>{{AccessKind::camera, 2}, {AccessKind::microphone, 1}}));
}

TEST_F(GrantParserTest, LayoutDrift) {
  // The extra columns push last_modified and others to new positions, so this only reads correctly
  // if columns are found by name.
  const GrantCoverage recent = parse(
      "CREATE TABLE access (service TEXT, client TEXT, client_type INTEGER, auth_value INTEGER, "
      "auth_reason INTEGER, auth_version INTEGER, csreq BLOB, policy_id INTEGER, "
      "indirect_object_identifier_type INTEGER, indirect_object_identifier TEXT, "
      "indirect_object_code_identity BLOB, flags INTEGER, last_modified INTEGER, pid INTEGER, "
      "pid_version INTEGER, boot_uuid TEXT, last_reminded INTEGER);"
      "INSERT INTO access (service, client, client_type, auth_value, auth_reason, last_modified) "
      "VALUES ('kTCCServiceCamera', 'c', 0, 2, 4, 5);");
  ASSERT_TRUE(recent.isRead());
  EXPECT_EQ(recent.grants().size(), 1u);
  // Here the answer sits in `allowed` and there is no auth_value. The parser must refuse the whole
  // table instead of reading 1 under the newer meaning.
  EXPECT_TRUE(unknown(parse(
      "CREATE TABLE access (service TEXT, client TEXT, client_type INTEGER, allowed INTEGER, "
      "prompt_count INTEGER, csreq BLOB, indirect_object_identifier TEXT, last_modified INTEGER);"
      "INSERT INTO access VALUES ('kTCCServiceCamera', 'c', 0, 1, 1, NULL, NULL, 5);")));
  EXPECT_TRUE(unknown(parse("CREATE TABLE other (a INTEGER);")));
}

TEST_F(GrantParserTest, HostileDatabasesAreUnknownLayout) {
  // A view that would run without end, a virtual table and a table under another letter case
  // that the view shadows never reach the query.
  EXPECT_TRUE(unknown(parse(
      "CREATE TABLE t (a);"
      "CREATE VIEW access AS WITH RECURSIVE n(service) AS (SELECT 1 UNION ALL SELECT service + 1 "
      "FROM n) SELECT service, service AS client, 0 AS client_type, 2 AS auth_value, 0 AS "
      "auth_reason, NULL AS csreq, NULL AS indirect_object_identifier, 0 AS last_modified FROM "
      "n;")));
  // All eight expected column names are present, so a check of names alone would accept this
  // table; its being virtual has to rule it out.
  EXPECT_TRUE(unknown(
      parse("CREATE VIRTUAL TABLE access USING fts5(service, client, client_type, auth_value, "
            "auth_reason, csreq, indirect_object_identifier, last_modified);")));

  base::Bytes damaged = database(std::string(kAccessTable) +
                                 "INSERT INTO access VALUES ('kTCCServiceCamera', 'c', 0, 2, 4, "
                                 "NULL, NULL, 5);");
  // Keeps the overwrite below within the buffer.
  ASSERT_GE(damaged.size(), 8192u);
  // The fixed seed gives the same bytes on every run. The first 4096 bytes, with the file header,
  // stay intact, so the input still starts like a database and fails only further in.
  std::mt19937 random(7);
  for (std::size_t i = 4096; i < 8192; ++i) damaged[i] = static_cast<std::uint8_t>(random());
  EXPECT_TRUE(unknown(parseGrants(damaged, GrantScope::everyAccount)));
}

TEST_F(GrantParserTest, WorkIsBounded) {
  // A plain table with far more rows than any privacy database holds.
  std::string sql = std::string(kAccessTable) +
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                    "200000) INSERT INTO access SELECT 'x', 'c', 0, 2, 0, NULL, NULL, 0 FROM n;";
  // The layout is the one accepted above, so the row count alone must lead to unknownLayout. A
  // list cut short would look complete to the caller.
  EXPECT_TRUE(unknown(parse(sql)));
}

TEST_F(GrantParserTest, ShortOrForeignBytes) {
  EXPECT_TRUE(unknown(parseGrants({}, GrantScope::everyAccount)));
  // One byte short of SQLite's 100-byte header. The copy fills 15 characters and the zero after
  // them completes the 16-byte signature, so only the length is wrong.
  base::Bytes header(99, 0);
  std::copy_n("SQLite format 3", 15, header.begin());
  EXPECT_TRUE(unknown(parseGrants(header, GrantScope::everyAccount)));
  // Now the header is long enough and its signature fits, but its other fields are all zero, page
  // size included.
  header.resize(100);
  EXPECT_TRUE(unknown(parseGrants(header, GrantScope::everyAccount)));
  // The opposite case: plenty of bytes, but no signature.
  base::Bytes other(4096, 'x');
  EXPECT_TRUE(unknown(parseGrants(other, GrantScope::everyAccount)));
}

// RTLD_NOLOAD makes dlopen answer only for a library that is already in the process, so asking
// doesn't load it.
bool loaded(const char* library) { return ::dlopen(library, RTLD_NOW | RTLD_NOLOAD) != nullptr; }

// A start does not load SQLite: the first database written or read does.
TEST(SqliteLibrary, IsLoadedByTheFirstDatabaseNotAtStart) {
  // A merely forked child would inherit SQLite from tests that ran earlier, and atStart would then
  // be true.
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child is a fresh start of this program
  // The child reports through its exit status: 0 only if the library was absent at first, the
  // single row came back as a grant, and the library is present afterwards. atStart must be taken
  // before the writer runs.
  EXPECT_EXIT(
      {
        const bool atStart = loaded("libsqlite3.so.0");
        const platform::testing::TemporaryFolder scratch;
        const std::optional<base::Bytes> bytes = writers::sqliteDatabase(
            std::string(kAccessTable) +
                "INSERT INTO access VALUES ('kTCCServiceCamera', 'c', 0, 2, 0, NULL, NULL, 0);",
            scratch.path(), false);
        const bool read =
            bytes && parseGrants(*bytes, GrantScope::thisAccount).grants().size() == 1;
        std::exit(!atStart && read && loaded("libsqlite3.so.0") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tarvik
