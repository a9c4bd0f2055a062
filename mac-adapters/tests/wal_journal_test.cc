// A privacy database read with its write-ahead log: committed transactions of the log count,
// a damaged or foreign log never costs what the database itself holds.

#include "mac-adapters/access/wal_journal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RimvaleCore/files/memory_file_system.h"
#include "mac-adapters/access/grant_parser.h"
#include "mac-adapters/access/privacy_files.h"
#include "mac-adapters/writers/sqlite_database.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

constexpr const char* kTable =
    "CREATE TABLE access (service TEXT NOT NULL, client TEXT NOT NULL, client_type INTEGER, "
    "auth_value INTEGER, auth_reason INTEGER, csreq BLOB, indirect_object_identifier TEXT, "
    "last_modified INTEGER);"
    "INSERT INTO access VALUES ('kTCCServiceCamera', 'com.example.old', 0, 2, 4, NULL, NULL, 1);";

std::string grant(const std::string& client) {
  return "INSERT INTO access VALUES ('kTCCServiceMicrophone', '" + client +
         "', 0, 2, 4, NULL, NULL, 2);";
}

std::vector<std::string> clientsIn(const base::Bytes& database) {
  std::vector<std::string> clients;
  const GrantCoverage coverage = parseGrants(database, GrantScope::thisAccount);
  if (!coverage.isRead()) return {"unreadable"};
  for (const Grant& grant : coverage.grants()) clients.push_back(grant.client.text());
  return clients;
}

class WalJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = writers::sqliteDatabaseWithJournal(
        kTable, {grant("com.example.first"), grant("com.example.second")}, scratch.path());
    ASSERT_TRUE(made);
    journaled = std::move(*made);
  }

  base::Bytes applied(const base::Bytes& wal) const {
    return withJournal(journaled.database, wal, PrivacyFiles::kLargest).value();
  }

  platform::testing::TemporaryFolder scratch;
  writers::JournaledDatabase journaled;
};

TEST_F(WalJournalTest, GrantsInTheJournalAreSeen) {
  EXPECT_EQ(clientsIn(journaled.database), std::vector<std::string>{"com.example.old"});
  EXPECT_EQ(
      clientsIn(applied(journaled.wal)),
      (std::vector<std::string>{"com.example.old", "com.example.first", "com.example.second"}));
}

TEST_F(WalJournalTest, ADamagedJournalCountsUpToItsLastWholeTransaction) {
  const std::vector<std::string> first{"com.example.old", "com.example.first"};
  // A changed byte in the last frame's page breaks the running checksum there.
  base::Bytes damaged = journaled.wal;
  damaged[damaged.size() - 10] ^= 0xff;
  EXPECT_EQ(clientsIn(applied(damaged)), first);
  // A journal cut inside its last frame, or run on with garbage.
  base::Bytes cut(journaled.wal.begin(), journaled.wal.end() - 100);
  EXPECT_EQ(clientsIn(applied(cut)), first);
  base::Bytes longer = journaled.wal;
  longer.resize(longer.size() + 3 * journaled.database.size(), 0x5a);
  EXPECT_EQ(clientsIn(applied(longer)), clientsIn(applied(journaled.wal)));

  // Nothing that is a journal of this database changes it.
  base::Bytes header = journaled.wal;
  header[5] ^= 1;  // the header's checksum no longer matches
  for (const base::Bytes& foreign :
       {base::Bytes(), base::Bytes(40, 0),
        base::Bytes(journaled.wal.begin(), journaled.wal.begin() + 32), header})
    EXPECT_EQ(applied(foreign), journaled.database);
  // A database the journal would grow past the bound is not read.
  EXPECT_EQ(withJournal(journaled.database, journaled.wal, journaled.database.size() - 1),
            std::nullopt);
}

TEST_F(WalJournalTest, TheLiveOpenReadsTheJournalBesideTheDatabase) {
  auto fs = std::make_shared<rimvale::MemoryFileSystem>(base::Date::fromUnix(1e9));
  const ItemPath db("/Library/Application Support/com.apple.TCC/TCC.db");
  fs->file(db, journaled.database);
  const PrivacyFiles::Open open = PrivacyFiles::read(fs);
  EXPECT_EQ(open(db).data, journaled.database);
  fs->file(ItemPath(db.string() + "-wal"), journaled.wal);
  const PrivacyFiles::Got got = open(db);
  EXPECT_EQ(got.state, PrivacyFiles::Got::Case::bytes);
  EXPECT_EQ(clientsIn(got.data).size(), 3u);
  fs->file(ItemPath(db.string() + "-wal"), base::Bytes(PrivacyFiles::kLargest + 1, 0));
  EXPECT_EQ(open(db).state, PrivacyFiles::Got::Case::refused);
}

}  // namespace
}  // namespace tarvik
