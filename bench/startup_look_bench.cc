// One full look at the startup items of a generated Mac (2,000 launchd property lists, 300
// apps with login items and scripts) against merely reading every file the look read, in the
// same run; prints the ratio of the two times at the end (the goal is at most 2). Two more
// show what parts of any look cost against plain reading: reading the same files through the
// confined disk, which checks every file before it opens it, and parsing the property lists
// among them from memory.
//
//   tarvik-bench-startup-look [benchmark flags]
//
// The Mac is laid out in $TMPDIR (or /tmp) in the demo layout, read through the confined disk
// as the demo Mac is, and removed afterwards. Both sides run warm.
//
// At the end, where strace is installed, the program runs one more warm look of the same Mac
// in a child under strace and prints the system calls it made, by name and per file read.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TarvikCore/startup/marker_traits.h"
#include "base/plist.h"
#include "base/process_runner.h"
#include "bench/ratio_reporter.h"
#include "demo/demo_inventory.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace {

using rimvale::ItemPath;

constexpr int kApps = 300;
constexpr int kJobs = 2000;
const std::string kMachO("\xCF\xFA\xED\xFE\x0C\x00\x00\x01", 8);

void write(const std::string& path, const std::string& contents) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

std::string script(int number) {
  std::string text = "#!/bin/sh\n# Job " + std::to_string(number) + "\n";
  for (int line = 0; line < 20; ++line)
    text += "echo \"step " + std::to_string(line) + "\" >> /tmp/job.log\n";
  return text;
}

void makeApp(const std::string& base, int number) {
  const std::string name = "App" + std::to_string(number);
  const std::string contents = base + "/Applications/" + name + ".app/Contents";
  const std::string id = "com.maker" + std::to_string(number) + ".app";
  write(contents + "/Info.plist",
        base::xmlPlist(base::PlistDictionary{{"CFBundleIdentifier", id},
                                             {"CFBundleName", name},
                                             {"CFBundleExecutable", name},
                                             {"CFBundlePackageType", "APPL"}})
            .value());
  write(contents + "/MacOS/" + name, kMachO);
  write(contents + "/Resources/fixture-signature.json",
        "{\"team\": \"TEAM" + std::to_string(number) + "\", \"notarized\": true}\n");
  write(contents + "/Resources/helper.sh", script(number) + "/bin/sh ./cleanup.sh\n");
  write(contents + "/Resources/cleanup.sh", script(number));
  const std::string login = contents + "/Library/LoginItems/Helper.app/Contents";
  write(login + "/Info.plist",
        base::xmlPlist(base::PlistDictionary{{"CFBundleIdentifier", id + ".helper"},
                                             {"CFBundleExecutable", "Helper"}})
            .value());
  write(login + "/MacOS/Helper", kMachO);
}

// Job `number` runs, by turns, an app's program, an app's script that hands over to another,
// a script of the user's own and inline code.
base::PlistArray argumentsOf(const std::string& base, int number) {
  const std::string app = "App" + std::to_string(number % kApps);
  const std::string bundle = base + "/Applications/" + app + ".app/Contents";
  switch (number % 4) {
    case 0:
      return {bundle + "/MacOS/" + app, "--background"};
    case 1:
      return {"/bin/sh", bundle + "/Resources/helper.sh"};
    case 2:
      return {base + "/Users/fixture/Scripts/job" + std::to_string(number) + ".sh"};
    default:
      return {"/bin/sh", "-c", "echo inline " + std::to_string(number)};
  }
}

constexpr std::string_view kCountOneLook = "--count-one-look=";
constexpr const char* kStrace = "/usr/bin/strace";
// Two requests no look makes, so that the trace shows where the counted look begins and ends.
constexpr const char* kLookBegins = "/tarvik-bench-look-begins";
constexpr const char* kLookEnds = "/tarvik-bench-look-ends";

std::string makeMac() {
  const char* temporary = std::getenv("TMPDIR");
  std::string base = std::string(temporary != nullptr ? temporary : "/tmp") + "/tarvik-look-XXXXXX";
  if (::mkdtemp(base.data()) == nullptr) std::abort();
  for (int app = 0; app < kApps; ++app) makeApp(base, app);
  const std::string folders[] = {base + "/Users/fixture/Library/LaunchAgents",
                                 base + "/Library/LaunchAgents", base + "/Library/LaunchDaemons"};
  for (int job = 0; job < kJobs; ++job) {
    const std::string label =
        "com.maker" + std::to_string(job % kApps) + ".job" + std::to_string(job);
    write(folders[job % 3] + "/" + label + ".plist",
          base::xmlPlist(base::PlistDictionary{{"Label", label},
                                               {"ProgramArguments", argumentsOf(base, job)},
                                               {"RunAtLoad", job % 2 == 0},
                                               {"KeepAlive", job % 5 == 0}})
              .value());
    if (job % 4 == 2)
      write(base + "/Users/fixture/Scripts/job" + std::to_string(job) + ".sh", script(job));
  }
  return base;
}

// The file system of the look, noting every file whose contents were read.
class ReadRecorder final : public rimvale::FileSystem {
 public:
  explicit ReadRecorder(std::shared_ptr<const rimvale::FileSystem> inner)
      : ReadRecorder(std::move(inner), std::make_shared<std::set<std::string>>()) {}

  std::optional<rimvale::Node> node(const ItemPath& path) const override {
    return inner_->node(path);
  }
  std::vector<rimvale::Node> children(const ItemPath& path) const override {
    return inner_->children(path);
  }
  std::optional<rimvale::StampedNode> stampedNode(const ItemPath& path) const override {
    return inner_->stampedNode(path);
  }
  std::vector<rimvale::StampedNode> stampedChildren(const ItemPath& path) const override {
    return inner_->stampedChildren(path);
  }
  rimvale::StampedListing stampedListing(const ItemPath& path) const override {
    return inner_->stampedListing(path);
  }
  std::vector<rimvale::ListedItem> listing(const ItemPath& path) const override {
    return inner_->listing(path);
  }
  bool canList(const ItemPath& path) const override { return inner_->canList(path); }
  std::int64_t size(const ItemPath& path) const override { return inner_->size(path); }
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override {
    return noted(path, inner_->contents(path, limit));
  }
  std::optional<base::Bytes> contentsOfSeen(const rimvale::Node& seen,
                                            std::size_t limit) const override {
    return noted(seen.path, inner_->contentsOfSeen(seen, limit));
  }
  std::optional<rimvale::StampedBytes> stampedContents(const ItemPath& path,
                                                       std::size_t limit) const override {
    return noted(path, inner_->stampedContents(path, limit));
  }
  std::optional<rimvale::StampedBytes> contentsOfListed(const rimvale::ListedItem& listed,
                                                        std::size_t limit) const override {
    return noted(listed.path, inner_->contentsOfListed(listed, limit));
  }
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override {
    return inner_->linkTarget(path);
  }
  std::optional<std::string> stamp(const ItemPath& path) const override {
    return inner_->stamp(path);
  }
  bool exists(const ItemPath& path) const override { return inner_->exists(path); }
  bool openedWithoutLinks(const ItemPath& folder,
                          const std::vector<std::string>& place) const override {
    return inner_->openedWithoutLinks(folder, place);
  }
  // The inner disk's form for one picture, noting reads in the same list.
  std::shared_ptr<const rimvale::FileSystem> forOnePicture() const override {
    auto form = inner_->forOnePicture();
    if (!form) return nullptr;
    return std::shared_ptr<const ReadRecorder>(new ReadRecorder(std::move(form), read_));
  }

  const std::set<std::string>& read() const { return *read_; }

 private:
  ReadRecorder(std::shared_ptr<const rimvale::FileSystem> inner,
               std::shared_ptr<std::set<std::string>> read)
      : inner_(std::move(inner)), read_(std::move(read)) {}

  template <class Read>
  std::optional<Read> noted(const ItemPath& path, std::optional<Read> read) const {
    if (read) read_->insert(path.string());
    return read;
  }

  std::shared_ptr<const rimvale::FileSystem> inner_;
  std::shared_ptr<std::set<std::string>> read_;
};

// Reads each file whole, as `cat` would; gives the bytes read.
long long readAll(const std::set<std::string>& files) {
  long long total = 0;
  char buffer[65536];
  for (const std::string& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) total += got;
    ::close(fd);
  }
  return total;
}

// Reads each file whole through the confined disk of the demo Mac, as the look must: the
// floor that the disk's own checks set for any look.
long long readAllConfined(const rimvale::FileSystem& disk, const std::set<std::string>& files) {
  long long total = 0;
  for (const std::string& file : files)
    if (const auto bytes = disk.contents(ItemPath(file), std::size_t{1} << 30))
      total += static_cast<long long>(bytes->size());
  return total;
}

// The property lists among `files`, read once into memory.
std::vector<base::Bytes> propertyLists(const std::set<std::string>& files) {
  std::vector<base::Bytes> lists;
  for (const std::string& file : files) {
    if (!file.ends_with(".plist")) continue;
    std::ifstream in(file, std::ios::binary);
    lists.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return lists;
}

std::vector<tarvik::StartupItem> lookAt(const std::string& mac,
                                        std::shared_ptr<const rimvale::FileSystem> disk) {
  const auto traits = std::make_shared<tarvik::MarkerTraits>(
      std::vector<tarvik::MarkerTraits::Marker>{{"curl", tarvik::Reason::Kind::usesNetwork}});
  return tarvik::demo::demoMacInventory(ItemPath(mac), std::move(disk), traits).items();
}

// The child's part: one warm look at `mac`, between the two marker requests.
int countedLook(const std::string& mac) {
  const auto disk = rimvale::DiskFileSystem::demoMac(ItemPath(mac));
  if (!disk) return 1;
  lookAt(mac, disk);
  ::access(kLookBegins, F_OK);
  lookAt(mac, disk);
  ::access(kLookEnds, F_OK);
  return 0;
}

// The system calls of one look, by name, from strace's trace of the child.
std::optional<std::map<std::string, long>> callsOfOneLook(const std::string& mac) {
  if (::access(kStrace, X_OK) != 0) return std::nullopt;
  const std::string trace = mac + ".trace";
  const base::ProcessResult run = base::runProcess(
      {.executable = kStrace,
       .arguments = {"-f", "-o", trace, std::filesystem::read_symlink("/proc/self/exe").string(),
                     std::string(kCountOneLook) + mac},
       .limit = 600});
  std::map<std::string, long> calls;
  std::ifstream lines(trace);
  bool counting = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(kLookBegins) != std::string::npos) {
      counting = true;
    } else if (line.find(kLookEnds) != std::string::npos) {
      break;
    } else if (counting) {
      // "<pid> <name>(<arguments>) = <result>"
      std::istringstream fields(line);
      std::string pid, call;
      fields >> pid >> call;
      ++calls[call.substr(0, call.find('('))];
    }
  }
  std::filesystem::remove(trace);
  if (run.status != 0 || calls.empty()) return std::nullopt;
  return calls;
}

void printCalls(const std::map<std::string, long>& calls, std::size_t filesRead) {
  long total = 0;
  std::string byName;
  for (const auto& [name, count] : calls) {
    total += count;
    byName += " " + name + " " + std::to_string(count);
  }
  std::printf("one look: %ld system calls for %zu files read = %.2f per file (goal: at most 6)\n",
              total, filesRead, static_cast<double>(total) / static_cast<double>(filesRead));
  std::printf("  by name:%s\n", byName.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]).starts_with(kCountOneLook))
    return countedLook(std::string(std::string_view(argv[1]).substr(kCountOneLook.size())));
  benchmark::Initialize(&argc, argv);
  const std::string mac = makeMac();
  const ItemPath base(mac);
  const auto disk = rimvale::DiskFileSystem::demoMac(base);
  if (!disk) {
    std::fprintf(stderr, "cannot open the generated Mac at %s\n", mac.c_str());
    return 1;
  }
  const auto recorder = std::make_shared<ReadRecorder>(disk);
  const auto look = [&] { return lookAt(mac, recorder); };
  const std::size_t items = look().size();

  benchmark::RegisterBenchmark("Look",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) benchmark::DoNotOptimize(look());
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("ReadItsFiles",
                               [&](benchmark::State& state) {
                                 for (auto _ : state)
                                   benchmark::DoNotOptimize(readAll(recorder->read()));
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();

  benchmark::RegisterBenchmark(
      "ReadItsFilesConfined",
      [&](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(readAllConfined(*disk, recorder->read()));
      })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();

  const std::vector<base::Bytes> lists = propertyLists(recorder->read());
  benchmark::RegisterBenchmark("ParseItsPropertyLists",
                               [&](benchmark::State& state) {
                                 for (auto _ : state)
                                   for (const base::Bytes& list : lists)
                                     benchmark::DoNotOptimize(base::parsePlist(list));
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();

  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("items: %zu; files read: %zu (%lld bytes)\n", items, recorder->read().size(),
              readAll(recorder->read()));
  const auto calls = callsOfOneLook(mac);
  std::error_code ignored;
  std::filesystem::remove_all(mac, ignored);

  const auto& times = reporter.times();
  if (times.count("Look") != 0 && times.count("ReadItsFiles") != 0)
    std::printf("look time / time to read its files = %.3f (goal: at most 2)\n",
                times.at("Look") / times.at("ReadItsFiles"));
  if (times.count("ReadItsFiles") != 0 && times.count("ReadItsFilesConfined") != 0)
    std::printf("confined reading / plain reading = %.3f\n",
                times.at("ReadItsFilesConfined") / times.at("ReadItsFiles"));
  if (times.count("ReadItsFiles") != 0 && times.count("ParseItsPropertyLists") != 0) {
    std::printf("parsing its %zu property lists / plain reading = %.3f\n", lists.size(),
                times.at("ParseItsPropertyLists") / times.at("ReadItsFiles"));
    if (times.count("Look") != 0)
      std::printf(
          "look time / (reading + parsing) = %.3f (goal: at most 2.5)\n",
          times.at("Look") / (times.at("ReadItsFiles") + times.at("ParseItsPropertyLists")));
  }
  if (calls) {
    printCalls(*calls, recorder->read().size());
  } else {
    std::printf("system calls not counted: %s did not run\n", kStrace);
  }
  benchmark::Shutdown();
  return 0;
}
