// The leftover finder's walks against the disk reads they need, on the same generated Mac in
// the same run; prints both times and their ratio at the end.
//
//   tarvik-bench-leftover-walk [benchmark flags]
//
// The Mac, in the demo layout in $TMPDIR (or /tmp) and removed afterwards, holds 300 signed
// apps of 60 makers and about 20,000 entries of their leftovers: preferences (ByHost ones
// too), caches, makers' folders in Application Support, containers with their metadata, group
// containers, saved state, web data, logs, launch agents, and a receipt for every third app
// with the support folder its package placed. One side runs `related` for every app, each walk
// through the demo Mac's confined disk; the other makes, straight on the disk with the system
// calls, the folder listings (every entry's status read), node reads, content reads, link
// reads and folder sizes the same walks made of the disk, recorded in a first walk of every
// app. Both sides run warm.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/bundles/bundle_reader.h"
#include "RimvaleCore/bundles/sidecar_signatures.h"
#include "RimvaleCore/files/roots.h"
#include "RimvaleCore/leftovers/matcher.h"
#include "RimvaleCore/testing/recording_file_system.h"
#include "RimvaleCore/writers/bill_of_materials_writer.h"
#include "base/plist.h"
#include "bench/bench_size.h"
#include "bench/ratio_reporter.h"
#include "platform/testing/scratch_tree.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace {

namespace fs = std::filesystem;
using rimvale::ItemPath;
using rimvale::test_doubles::RecordingFileSystem;
using rimvale::test_doubles::Request;

const int kApps = tarvik::bench::sizeFor(300, 6);
constexpr int kMakers = 60;
constexpr int kFilesPerFolder = 7;

void write(const fs::path& path, const std::string& contents) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

std::string plist(const base::PlistDictionary& keys) { return base::xmlPlist(keys).value(); }

void writeFiles(const fs::path& folder, const std::string& stem) {
  for (int file = 0; file < kFilesPerFolder; ++file)
    write(folder / (stem + "-" + std::to_string(file)), std::string(200, 'x'));
}

std::string uuid(int app) {
  char text[40];
  std::snprintf(text, sizeof text, "8E2B4C6D-1A3F-4B5E-9C7D-%012X", app);
  return text;
}

struct GeneratedApp {
  std::string id, name, team, maker;
};

GeneratedApp appNumber(int app) {
  const int maker = app % kMakers;
  return {.id = "com.maker" + std::to_string(maker) + ".app" + std::to_string(app),
          .name = "App " + std::to_string(app),
          .team = "TEAM" + std::to_string(100000 + maker),
          .maker = "Maker " + std::to_string(maker)};
}

void writeBundle(const fs::path& base, const GeneratedApp& app) {
  const fs::path contents = base / "Applications" / (app.name + ".app") / "Contents";
  write(contents / "Info.plist", plist({{"CFBundleIdentifier", app.id},
                                        {"CFBundleName", app.name},
                                        {"CFBundleExecutable", app.name},
                                        {"CFBundleShortVersionString", "1.0"},
                                        {"CFBundleVersion", "1"}}));
  write(contents / "MacOS" / app.name, "program");
  write(contents / "Resources" / std::string(rimvale::SidecarSignatures::file),
        "{\"team\": \"" + app.team + "\", \"groups\": [\"" + app.team + "." + app.id + "\"]}");
}

// What one app keeps in the user's library: about 70 entries.
void writeLeftovers(const fs::path& library, const GeneratedApp& app, int number) {
  write(library / "Preferences" / (app.id + ".plist"), plist({{"opened", number}}));
  write(library / "Preferences" / "ByHost" / (app.id + ".0A1B2C3D4E5F.plist"), plist({}));
  writeFiles(library / "Caches" / app.id, "cache");
  writeFiles(library / "Application Support" / app.maker / app.id, "data");
  writeFiles(library / "Application Support" / app.name / "Backups", "backup");
  const fs::path container = library / "Containers" / uuid(number);
  write(container / ".com.apple.containermanagerd.metadata.plist",
        plist({{"MCMMetadataIdentifier", app.id}}));
  writeFiles(container / "Data" / "Library", "state");
  writeFiles(library / "Group Containers" / (app.team + "." + app.id), "shared");
  writeFiles(library / "Saved Application State" / (app.id + ".savedState"), "window");
  writeFiles(library / "HTTPStorages" / app.id, "cookie");
  writeFiles(library / "Logs" / app.name, "log");
  write(library / "LaunchAgents" / (app.id + ".agent.plist"),
        plist({{"Label", app.id + ".agent"}, {"Program", "/usr/bin/true"}}));
}

// A receipt for the app's package, which placed a support folder in the local library.
rimvale::Receipt writeReceipt(const fs::path& base, const GeneratedApp& app) {
  const std::string id = app.id + ".pkg";
  const std::vector<std::string> placed{"Applications/" + app.name + ".app/Contents/Info.plist",
                                        "Library/Application Support/" + app.name + "/setup.conf"};
  const fs::path receipts = base / "var" / "db" / "receipts";
  write(receipts / (id + ".plist"), plist({{"PackageIdentifier", id}, {"InstallPrefixPath", "/"}}));
  write(receipts / (id + ".bom"), base::rawText(rimvale::writers::billOfMaterials(placed)));
  write(base / "Library" / "Application Support" / app.name / "setup.conf", "conf");
  std::vector<std::string> files{"Applications", "Applications/" + app.name + ".app", "Library",
                                 "Library/Application Support",
                                 "Library/Application Support/" + app.name};
  files.insert(files.end(), placed.begin(), placed.end());
  return {.id = id,
          .version = "1.0",
          .prefix = ItemPath(),
          .files = files,
          .path = ItemPath("/var/db/receipts").appending(id + ".plist")};
}

struct GeneratedMac {
  platform::testing::ScratchTree folder;
  std::string base;  // the folder's path
  std::vector<rimvale::Receipt> receipts;
};

GeneratedMac makeMac() {
  platform::testing::ScratchTree folder("tarvik-bench-leftovers");
  const fs::path base(folder.path());
  const fs::path library = base / "Users" / "fixture" / "Library";
  GeneratedMac mac{.folder = std::move(folder), .base = base.string(), .receipts = {}};
  for (int number = 0; number < kApps; ++number) {
    const GeneratedApp app = appNumber(number);
    writeBundle(base, app);
    writeLeftovers(library, app, number);
    if (number % 3 == 0) mac.receipts.push_back(writeReceipt(base, app));
  }
  for (const char* folder : {"usr/local/bin", "private/tmp", "Library/LaunchDaemons"})
    fs::create_directories(base / folder);
  return mac;
}

// The names in a folder, each entry's status read, in name order; -1 when it cannot be listed.
long long listFolder(const std::string& path) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return -1;
  std::vector<std::string> names;
  long long bytes = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status {};
    if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
      bytes += status.st_size;
    names.push_back(name);
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  return bytes + static_cast<long long>(names.size());
}

// The blocks below `path` in bytes; -1 when it is not there.
long long folderSize(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return -1;
  long long total = status.st_blocks * 512;
  if (!S_ISDIR(status.st_mode)) return total;
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return total;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(folder))
    if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
      names.emplace_back(entry->d_name);
  ::closedir(folder);
  for (const std::string& name : names) total += std::max(folderSize(path + "/" + name), 0LL);
  return total;
}

long long readStart(const std::string& path, std::size_t limit) {
  const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return -1;
  std::string buffer(std::min<std::size_t>(limit, 1 << 20), '\0');
  const ssize_t read = ::read(file, buffer.data(), buffer.size());
  ::close(file);
  return read;
}

// What replaying the walks' reads found: the sum of what they read, and how many of them found
// their entry.
struct Replayed {
  long long total = 0;
  std::size_t found = 0;
};

// The walks' reads made on the host: each Mac path is taken below `base`, the Mac's folder.
Replayed replay(const std::vector<Request>& reads, const std::string& base) {
  Replayed replayed;
  for (const Request& read : reads) {
    const std::string path = base + read.path.string();
    struct stat status {};
    char target[4096];
    long long got = -1;
    switch (read.kind) {
      case Request::Kind::node:
        got = ::lstat(path.c_str(), &status) == 0 ? status.st_size : -1;
        break;
      case Request::Kind::children:
      case Request::Kind::canList:
        got = listFolder(path);
        break;
      case Request::Kind::size:
        got = folderSize(path);
        break;
      case Request::Kind::contents:
        got = readStart(path, read.limit);
        break;
      case Request::Kind::linkTarget:
        got = ::readlink(path.c_str(), target, sizeof target);
        break;
      default:  // a question the disk answers without reading the Mac's files
        break;
    }
    if (got >= 0) {
      replayed.total += got;
      ++replayed.found;
    }
  }
  return replayed;
}

// Every app's walk on `matcher`, with the number of hits.
std::size_t walkAll(const rimvale::Matcher& matcher, const rimvale::InstalledApps& installed) {
  std::size_t hits = 0;
  for (const rimvale::AppIdentity& app : installed.apps())
    hits += matcher.related(app, {}, [] { return false; }).matches.size();
  return hits;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const GeneratedMac mac = makeMac();
  const rimvale::Roots roots = rimvale::Roots::fixture(ItemPath());
  const std::shared_ptr<rimvale::FileSystem> disk = rimvale::DiskFileSystem::mountedMac(mac.base);
  if (!disk) {
    std::fprintf(stderr, "cannot open %s\n", mac.base.c_str());
    return 1;
  }
  const rimvale::BundleReader reader{
      .fs = disk, .signatures = std::make_shared<rimvale::SidecarSignatures>(disk), .roots = roots};
  const auto installed = std::make_shared<const rimvale::InstalledApps>(
      rimvale::InstalledApps::scan(roots, *disk, reader, {}));
  const std::uint32_t user = disk->node(roots.home)->owner;
  const rimvale::Matcher matcher(disk, roots, installed, base::Date(0), user, mac.receipts,
                                 rimvale::KnownApps::empty(), true);
  matcher.prepare();

  const auto recording = std::make_shared<RecordingFileSystem>(disk);
  const std::size_t hits = walkAll(matcher.reading(recording, base::Date(0)), *installed);
  const std::vector<Request> reads = recording->requests();
  // The replay reads the Mac's own files: a replay that finds nothing measures nothing.
  const std::size_t found = replay(reads, mac.base).found;
  std::size_t entries = 0;
  for (const auto& entry : fs::recursive_directory_iterator(mac.base + "/Users/fixture/Library")) {
    (void)entry;
    ++entries;
  }

  benchmark::RegisterBenchmark("LeftoverWalks",
                               [&](benchmark::State& state) {
                                 for (auto _ : state)
                                   benchmark::DoNotOptimize(walkAll(matcher, *installed));
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("TheirDiskReads",
                               [&](benchmark::State& state) {
                                 for (auto _ : state)
                                   benchmark::DoNotOptimize(replay(reads, mac.base).total);
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();

  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf(
      "%zu apps, %zu entries in the user's library, %zu receipts: %zu hits, %zu reads, of which "
      "%zu found their entry on the replay\n",
      installed->apps().size(), entries, mac.receipts.size(), hits, reads.size(), found);
  const auto& times = reporter.times();
  if (times.count("LeftoverWalks") != 0 && times.count("TheirDiskReads") != 0)
    std::printf("walk time / read time = %.3f (goal: at most 1.5)\n",
                times.at("LeftoverWalks") / times.at("TheirDiskReads"));
  benchmark::Shutdown();
  return found > 0 ? 0 : 1;
}
