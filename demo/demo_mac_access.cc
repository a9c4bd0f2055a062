// The demo Mac's privacy stores, its macOS version and the last uses of two apps.

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TarvikCore/attributes/mac_attributes.h"
#include "TarvikCore/attributes/sidecar.h"
#include "base/json.h"
#include "base/plist.h"
#include "demo/demo_mac.h"
#include "demo/plist_text.h"
#include "mac-adapters/writers/sqlite_database.h"
#include "platform/code_signature/signer/requirement_writer.h"

namespace tarvik::demo {
namespace {

using rimvale::ItemPath;
using Parts = std::vector<std::string>;
namespace req = platform::signing::requirement;

// Seconds in a day. It is a double for the arithmetic on last uses; privacySql casts it to whole
// seconds for its integer column.
constexpr double kDay = 86400;
// When the demo's grants were last changed: fixed, so that every layout writes the same bytes.
constexpr long long kGrantsChanged = 1714000000;  // 2024-04-24

const ItemPath kDemoHome("/Users/fixture");
// Relative on purpose: the same parts are appended to "/" for the Mac-wide database and to the
// home folder for the account's.
const Parts kPrivacyDatabase{"Library", "Application Support", "com.apple.TCC", "TCC.db"};

// The table of a privacy database, with the columns of a recent macOS.
constexpr const char* kPrivacyTable =
    "CREATE TABLE access (service TEXT NOT NULL, client TEXT NOT NULL, client_type INTEGER NOT "
    "NULL, auth_value INTEGER NOT NULL, auth_reason INTEGER NOT NULL, auth_version INTEGER NOT "
    "NULL, csreq BLOB, policy_id INTEGER, indirect_object_identifier_type INTEGER, "
    "indirect_object_identifier TEXT NOT NULL DEFAULT 'UNUSED', indirect_object_code_identity "
    "BLOB, flags INTEGER, last_modified INTEGER NOT NULL DEFAULT (CAST(strftime('%s','now') AS "
    "INTEGER)), pid INTEGER, pid_version INTEGER, boot_uuid TEXT NOT NULL DEFAULT 'UNUSED', "
    "last_reminded INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (service, client, client_type, "
    "indirect_object_identifier));";

// One row of the access table.
struct PrivacyRow {
  std::string service;
  std::string client;
  int clientType = 0;  // 0 a bundle identifier, 1 a path
  int value = 2;       // 0 refused, 2 allowed
  int reason = 4;      // 4 the user in Settings, 5 on reaching, 6 a profile, 7 macOS
  // Left empty, this is stored as NULL in the csreq column.
  base::Bytes requirement = {};
  // Equal to the column's default in the table. It belongs to the primary key, so rows for one
  // client and service may differ by target alone.
  std::string target = "UNUSED";
};

// An SQL text literal. A single quote inside is doubled, so "it's" becomes 'it''s' and does not
// end the literal early.
std::string quoted(const std::string& text) {
  std::string sql = "'";
  for (const char c : text) sql += c == '\'' ? std::string("''") : std::string(1, c);
  return sql + "'";
}

// An SQL blob literal with two hex digits a byte, high half first: the bytes 10 and 255 give
// x'0aff'. No bytes give NULL, not a blob of length zero.
std::string blob(const base::Bytes& bytes) {
  if (bytes.empty()) return "NULL";
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string sql = "x'";
  for (const std::uint8_t byte : bytes) {
    sql += kDigits[byte >> 4];
    sql += kDigits[byte & 0xF];
  }
  return sql + "'";
}

// One script that creates the table and then inserts the rows in order. Two rows with the same
// service, client, client type and target would break the primary key and fail the script.
std::string privacySql(const std::vector<PrivacyRow>& rows) {
  std::string sql = kPrivacyTable;
  long long changed = kGrantsChanged;
  for (const PrivacyRow& row : rows) {
    // The change date is always given, since the column's default is the current time and would
    // make each layout's bytes differ. Columns not named here take their defaults or NULL.
    sql +=
        "INSERT INTO access (service, client, client_type, auth_value, auth_reason, "
        "auth_version, csreq, indirect_object_identifier, flags, last_modified) VALUES (" +
        quoted(row.service) + ", " + quoted(row.client) + ", " + std::to_string(row.clientType) +
        ", " + std::to_string(row.value) + ", " + std::to_string(row.reason) + ", 1, " +
        blob(row.requirement) + ", " + quoted(row.target) + ", 0, " + std::to_string(changed) +
        ");";
    // Rows lie a day apart: the first has 1714000000, the second 1714086400. Inserting a row
    // therefore moves the dates of all rows after it.
    changed += static_cast<long long>(kDay);
  }
  return sql;
}

// The compiled requirement that a Developer ID app of `team` with identifier `id` meets.
base::Bytes developerRequirement(const std::string& id, const std::string& team) {
  // All three conditions must hold: the identifier, Apple's generic anchor and the team in the
  // organisational unit of certificate 0, the signing (leaf) certificate.
  return platform::signing::requirementBlob(
      req::both(req::both(req::identifier(id), req::appleGenericAnchor()),
                req::certFieldEquals(0, "subject.OU", team)));
}

// Rows that name no value or reason are allowed by the user in Settings (2 and 4). None carries a
// requirement, so csreq is NULL throughout this database.
std::vector<PrivacyRow> macWideRows() {
  return {
      {.service = "kTCCServiceSystemPolicyAllFiles", .client = "com.lanternworks.LanternVPN"},
      {.service = "kTCCServiceSystemPolicyAllFiles",
       .client = "/Library/PrivilegedHelperTools/com.lanternworks.LanternVPN.privileged",
       .clientType = 1},
      {.service = "kTCCServiceScreenCapture", .client = "com.tidewise.TideTables", .value = 0},
      {.service = "kTCCServiceAccessibility", .client = "com.lanternworks.LanternVPN", .reason = 6},
      {.service = "kTCCServicePostEvent", .client = "com.apple.Atlas", .reason = 7},
      {.service = "kTCCServiceListenEvent", .client = "net.pixelparrot.PixelParrot"},
      // A service the access model does not report on.
      {.service = "kTCCServiceBluetoothAlways", .client = "com.harborsoft.notes"},
      // An answer the model cannot read: counted, never shown as a grant.
      {.service = "kTCCServiceScreenCapture", .client = "net.pixelparrot.PixelParrot", .value = 3},
  };
}

std::vector<PrivacyRow> accountRows() {
  return {
      {.service = "kTCCServiceCamera",
       .client = "com.harborsoft.notes",
       .requirement = developerRequirement("com.harborsoft.notes", "HB7Q2K9M4X")},
      // A requirement naming another team than the one that signed the app.
      {.service = "kTCCServiceMicrophone",
       .client = "net.pixelparrot.PixelParrot",
       .requirement = developerRequirement("net.pixelparrot.PixelParrot", "QX5D9K3W7M")},
      // An app that is no longer installed.
      {.service = "kTCCServiceMicrophone", .client = "com.quietloop.Recorder"},
      {.service = "kTCCServiceSystemPolicyDesktopFolder",
       .client = "com.lanternworks.LanternVPN.helper",
       .value = 0,
       .reason = 5,
       .requirement = developerRequirement("com.lanternworks.LanternVPN.helper", "LW8X3N5P2R")},
      {.service = "kTCCServiceAppleEvents",
       .client = "com.harborsoft.notes",
       .target = "com.apple.Atlas"},
  };
}

// Holds one client named by bundle identifier and allowed, and one named by path and refused, so
// both forms and both answers occur.
std::string locationList() {
  const base::PlistDictionary clients{
      {"icom.tidewise.TideTables",
       base::PlistDictionary{{"BundleId", "com.tidewise.TideTables"}, {"Authorized", true}}},
      {"e/usr/local/bin/geotag",
       base::PlistDictionary{{"BundlePath", "/usr/local/bin/geotag"}, {"Authorized", false}}},
  };
  return base::rawText(base::binaryPlist(clients).value());
}

// Collects entries, each missing parent folder before what it holds.
class AccessEntries {
 public:
  // Adds the parents first, then the file. A first file
  // /System/Library/CoreServices/SystemVersion.plist yields /System, /System/Library,
  // /System/Library/CoreServices and then itself. Only folders are checked for repeats; the same
  // file given twice is listed twice.
  void file(const ItemPath& path, std::string contents, bool binary) {
    folder(path.parent());
    entries_.push_back(DemoEntry{.path = path, .contents = std::move(contents), .binary = binary});
  }
  // Moves the list out, so call it once, after the last file. The set of seen folders stays, and
  // files added later would lack their parents.
  std::vector<DemoEntry> take() { return std::move(entries_); }

 private:
  void folder(const ItemPath& path) {
    // Stopping at a folder already seen is enough, because its own parents were added along with
    // it. The root is never listed.
    if (path.isRoot() || !folders_.insert(path.string()).second) return;
    folder(path.parent());
    // Added after the recursion returns, which puts the outer folders first.
    entries_.push_back(DemoEntry{.path = path});
  }

  // Paths of the folders already handled by folder(), kept so that files sharing a parent list it
  // once.
  std::set<std::string> folders_;
  std::vector<DemoEntry> entries_;
};

// The date goes into the attributes file of the app's sidecar, as a JSON number of seconds since
// 1970.
void addLastUse(AccessEntries& entries, const ItemPath& app, double unixSeconds) {
  const base::Json attributes{{std::string(kLastUsedDateAttribute), unixSeconds}};
  entries.file(sidecarOf(app).appending(kSidecarAttributesFile), attributes.dump(2) + "\n", false);
}

}  // namespace

// Rounds down to midnight UTC: 1714000000 / 86400 is about 19837.96, so the result is 19837 *
// 86400 = 1713916800.
double demoLayoutDay(double unixNow) { return std::floor(unixNow / kDay) * kDay; }

std::optional<std::vector<DemoEntry>> demoMacAccessEntries(double unixNow) {
  const std::string scratch = std::filesystem::temp_directory_path().string();
  const std::optional<base::Bytes> macWide =
      writers::sqliteDatabase(privacySql(macWideRows()), scratch);
  const std::optional<base::Bytes> account =
      writers::sqliteDatabase(privacySql(accountRows()), scratch, /*wal=*/true);
  // Both databases are needed: if either fails, the caller gets nothing, not a list with one of
  // them absent.
  if (!macWide || !account) return std::nullopt;

  AccessEntries entries;
  entries.file(
      ItemPath("/System/Library/CoreServices/SystemVersion.plist"),
      plistText(
          {{"ProductName", "macOS"}, {"ProductVersion", "14.5"}, {"ProductBuildVersion", "23F79"}}),
      false);
  // The databases and the location list are marked binary so that they are written byte for byte;
  // the other files here are text.
  entries.file(ItemPath("/").appending(kPrivacyDatabase), base::rawText(*macWide), true);
  entries.file(kDemoHome.appending(kPrivacyDatabase), base::rawText(*account), true);
  entries.file(ItemPath("/private/var/db/locationd/clients.plist"), locationList(), true);
  // Counting from the start of the day gives every layout within one UTC day the same dates. For
  // 1714000000 they are 1713830400 for Harbor Notes and 1696636800 for Pixel Parrot.
  const double day = demoLayoutDay(unixNow);
  addLastUse(entries, ItemPath("/Applications/Harbor Notes.app"), day - kDay);
  addLastUse(entries, ItemPath("/Applications/Pixel Parrot.app"), day - 200 * kDay);
  return entries.take();
}

}  // namespace tarvik::demo
