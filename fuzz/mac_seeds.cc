// Writes the seed corpora of the fuzz targets that read the demo Mac's files and the
// application's own: the demo Mac's crontab, scripts and programs, receipts, location client
// list and signed rule pack manifest; update archives shaped like the unpacker's hostile test
// archives; and every JSON file the application keeps, as its own writers write them.
//
//   mac_seeds fuzz/corpus

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/roots.h"
#include "Tarvik/model/json_file_text.h"
#include "Tarvik/model/last_scan_file.h"
#include "TarvikCore/access/use_log.h"
#include "TarvikCore/app/tarvik_settings.h"
#include "TarvikCore/holding/held_item.h"
#include "TarvikCore/log/log_entry.h"
#include "TarvikCore/startup/startup_snapshot.h"
#include "TarvikCore/trust/trust_key.h"
#include "TarvikCore/trust/trust_list.h"
#include "base/json.h"
#include "demo/demo_feed.h"
#include "demo/demo_mac.h"
#include "platform/tests/archive_maker.h"

namespace {

namespace fs = std::filesystem;
using tarvik::demo::DemoEntry;

// Set by `main` before any writer runs; every seed path is built from it.
fs::path corpus;
// Counts writes, not distinct files: a seed written twice under one name adds two.
int written = 0;

// Makes the target's folder when it is missing. Opening the stream truncates an older seed of the
// same name, so a second run replaces seeds and does not append to them.
void write(std::string_view target, const std::string& name, std::string_view bytes) {
  fs::create_directories(corpus / target);
  std::ofstream(corpus / target / name, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ++written;
}

void write(std::string_view target, const std::string& name, const base::Bytes& bytes) {
  write(target, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The file's path below the Mac's "/" with "/" made "_", for a seed name.
std::string seedName(const DemoEntry& entry) {
  // Drops the leading "/", so the path must not be empty. For example, "/usr/local/my tool.sh"
  // becomes "usr_local_my_tool.sh"; blanks turn into "_" as well.
  std::string name = entry.path.string().substr(1);
  for (char& c : name) {
    if (c == '/' || c == ' ') c = '_';
  }
  return name;
}

// A Mach-O program (64-bit, little-endian) or a script.
bool isProgramOrScript(const DemoEntry& entry) {
  // The entry must have contents; `writeDemoMacFiles` skips those without before it asks.
  const std::string& contents = *entry.contents;
  return entry.executable || contents.starts_with("\xcf\xfa\xed\xfe") ||
         contents.starts_with("#!") || entry.path.string().ends_with(".sh") ||
         entry.path.string().ends_with(".command");
}

// The tests on an entry are independent, not a chain, so one file can seed several targets: an
// executable file in the crontab folder would go to both `mac_texts` and `program_bytes`.
void writeDemoMacFiles() {
  for (const DemoEntry& entry : tarvik::demo::demoMacEntries()) {
    if (!entry.contents) continue;
    const std::string path = entry.path.string();
    if (path.starts_with("/usr/lib/cron/tabs/"))
      write("mac_texts", seedName(entry), *entry.contents);
    // Matches the folder anywhere in the path, so whatever stands before "/db/receipts/" does not
    // matter.
    if (path.find("/db/receipts/") != std::string::npos && path.ends_with(".plist")) {
      write("receipt_plist", seedName(entry), *entry.contents);
    }
    if (isProgramOrScript(entry)) write("program_bytes", seedName(entry), *entry.contents);
  }
  // A fixed moment, so the seeds are the same at every run.
  const auto access = tarvik::demo::demoMacAccessEntries(1750000000);
  // When the access entries can't be made, the loop runs over an empty list: no `location_clients`
  // seed is written and the run carries on.
  for (const DemoEntry& entry : access.value_or(std::vector<DemoEntry>{})) {
    if (entry.path.name() == "clients.plist")
      write("location_clients", "demo-mac", *entry.contents);
  }
  for (const DemoEntry& entry : tarvik::demo::DemoFeed::entries()) {
    if (entry.path.name() == "manifest.json") write("rule_pack", "demo-feed", *entry.contents);
  }
}

void writeArchives() {
  using platform::testing::ArchiveEntry;
  using Kind = ArchiveEntry::Kind;
  // One ordinary app bundle, then three archives whose entries aim outside the folder being
  // unpacked: by "..", by an absolute path and through a link. In the last, the link has to come
  // before the file, so that "lnk" already points to "/tmp" when "lnk/through" is reached.
  const std::vector<std::pair<std::string, std::vector<ArchiveEntry>>> archives{
      {"app",
       {{"Tide Tables.app", Kind::folder},
        {"Tide Tables.app/Contents/Info.plist", Kind::file, "<plist/>"},
        {"Tide Tables.app/Contents/MacOS/Tide Tables", Kind::file, "#!/bin/sh\n", 0755},
        {"__MACOSX/._Tide Tables.app", Kind::file, "apple double"}}},
      {"dot-dot", {{"../evil", Kind::file, "x"}}},
      {"absolute", {{"/tmp/abs-evil", Kind::file, "x"}}},
      {"through-link", {{"lnk", Kind::link, "/tmp"}, {"lnk/through", Kind::file, "x"}}},
  };
  // One scratch file serves each archive in turn; it is copied into the corpus before the next is
  // made, and removed after the last.
  const fs::path scratch = fs::temp_directory_path() / "mac-seeds.zip";
  for (const auto& [name, entries] : archives) {
    platform::testing::writeArchive(scratch.string(), platform::testing::ArchiveFormat::zip,
                                    entries);
    // `copy_file` makes no folders, so `main` must have created "unzip". Without
    // `overwrite_existing`, a second run would throw on the seeds already there.
    fs::copy_file(scratch, corpus / "unzip" / name, fs::copy_options::overwrite_existing);
    // These seeds bypass `write`, so they are counted here.
    ++written;
  }
  fs::remove(scratch);
}

void writeKeptFiles() {
  using namespace tarvik;
  // Fixed dates here, and fixed ids further down, keep these records the same from run to run.
  const base::Date at(788918400);
  // Built from the same arguments as the roots the fuzz target restores the last scan with; keep
  // the two in step.
  const rimvale::Roots roots = rimvale::Roots::live("/Users/ann", "/var/folders/zz/T", {});
  TarvikSettings settings;
  settings.watchDownloads = false;
  write("kept_json", "settings", *jsonFileText(base::toJson(settings)));

  // The second entry leaves two of its texts empty, so the seed holds both filled and empty
  // fields.
  const StartupSnapshot snapshot{
      .taken = at,
      .entries = {{"/Library/LaunchDaemons/com.lantern.vpn.plist", "Lantern VPN",
                   "/usr/local/bin/lantern", base::Date(788000000), std::string(64, 'a')},
                  {"/cron/1f2e3d", "run.sh", "", base::Date(787000000), ""}}};
  write("kept_json", "startup-snapshot", *jsonFileText(base::toJson(snapshot)));

  // Nested lists and the `goneSince` date are filled in, so mutations start from a record with
  // every level present. The 64 repeated letters have the length of a SHA-256 written in hex: 256
  // bits at 4 bits a digit.
  const TrustList trusted{
      .items = {{.id = "/Users/ann/Library/LaunchAgents/com.ann.backup.plist",
                 .name = "backup",
                 .trusted = at,
                 .level = Level::unusual,
                 .reasons = {Reason::Kind::noSignature},
                 .files = {{.path = rimvale::ItemPath("/Users/ann/bin/backup.sh"),
                            .role = PinFile::Role::script,
                            .bytes = 20,
                            .sha256 = std::string(64, 'b')}},
                 .movedFromIgnore = false,
                 .goneSince = base::Date(788000000)}}};
  // Sealed with the fuzz target's key, so that the seed opens.
  write("kept_json", "trusted",
        *trusted.sealed(*TrustKey::fromBytes(base::Bytes(TrustKey::kSize, 0x5A))));

  const ScanPlan plan = ScanPlan::quick();
  LastScan scan{.plan = plan, .at = at, .matched = 2, .areas = plan.areas(roots)};
  // Adds one place for each area, in the same order. The first is `found(2)`, agreeing with
  // `matched = 2`, and the rest are `checked(40)`: three areas would give 2 found, 40 checked, 40
  // checked.
  for (std::size_t i = 0; i < scan.areas.size(); ++i) {
    scan.places.push_back(i == 0 ? ScanReport::Place::found(2) : ScanReport::Place::checked(40));
  }
  write("kept_json", "last-scan", *lastScanText(scan));

  write("kept_json", "log",
        LogEntry::encodeAll({LogEntry::make(LogEntry::Kind::scanned, at, "Quick scan", 412),
                             LogEntry::make(LogEntry::Kind::held, at, "Player.app", 1)}));

  // `stoppedPlist` repeats the path in `original`, the case of a held file that is itself the
  // launch item's property list.
  const HeldItem held{
      .id = *base::UUID::parse("5B2A0C1E-9F4D-4C3B-8A71-2D6E0F1A3B4C"),
      .group = *base::UUID::parse("0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70"),
      .original = rimvale::ItemPath("/Users/fixture/Library/LaunchAgents/com.swiftupdate.plist"),
      .mode = 0644,
      .xattrs = {{"com.apple.quarantine", base::bytesOf("0083;65a1b2c3;Safari;")}},
      .sha256 = std::string(64, 'd'),
      .bytes = 412,
      .title = "com.swiftupdate",
      .why = {"Fetches and runs code from the web"},
      .held = at,
      .stoppedLabel = "com.swiftupdate",
      .stoppedPlist =
          rimvale::ItemPath("/Users/fixture/Library/LaunchAgents/com.swiftupdate.plist"),
      .owner = 501,
      .helperHeld = false};
  write("kept_json", "held-record", *jsonFileText(base::toJson(held)));

  // Built through `record`, as a log grows from an observed use, instead of by filling in its
  // fields.
  UseLog use;
  use.record(LiveUse{.cameraOn = true,
                     .microphone = {{.name = "Harbor Notes", .bundleID = "com.harbor.notes"}}},
             at);
  write("kept_json", "use-log", use.encode());
}

}  // namespace

// The corpus folder must be set before the three writers run; they don't depend on one another, so
// their order is free. A wrong number of arguments ends with 2 before anything is written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: mac_seeds CORPUS-FOLDER\n";
    return 2;
  }
  corpus = argv[1];
  // Only "unzip" is made here, along with the corpus folder itself, because `write` creates the
  // folders of the other targets.
  fs::create_directories(corpus / "unzip");
  writeDemoMacFiles();
  writeArchives();
  writeKeptFiles();
  std::cout << "wrote " << written << " seeds\n";
  return 0;
}
