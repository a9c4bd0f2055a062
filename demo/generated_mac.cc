/*
 * Writes a synthetic Mac to a host folder, deriving names, contents and variations from app and
 * job numbers by remainders, so a layout can be repeated. Apps come first; then each job gets its
 * property list and, where its number calls for them, a user script, a download sidecar and a
 * receipt. The crontab and the demo mark follow. The helpers for job folders and user scripts
 * return paths without a leading slash: callers put the base folder before them for host files, or
 * "/" for paths named inside the Mac. With any jobs, `apps` must be at least 1, because job
 * numbers are divided by it.
 */
#include "demo/generated_mac.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "RimvaleCore/writers/bill_of_materials_writer.h"
#include "TarvikCore/attributes/sidecar.h"
#include "base/bytes.h"
#include "base/json.h"
#include "base/plist.h"
#include "demo/demo_mac.h"
#include "platform/mac_choice.h"

namespace tarvik::demo {
namespace {

// A 64-bit executable's header (arm64, no load commands).
const std::string kMachOHeader(
    "\xCF\xFA\xED\xFE\x0C\x00\x00\x01\x00\x00\x00\x00"
    "\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00",
    32);
constexpr std::size_t kProgramBytes = 16 * 1024;
constexpr int kJobsPerReceipt = 10;
// 2025-01-14 09:30:00 UTC.
constexpr double kInstalled = 1736847000;

// Parent folders are made first because an ofstream creates none. Binary mode and the string's own
// length keep the zero bytes that programs and bills of materials contain.
void write(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << contents;
  if (!out) std::abort();
}

std::string plist(const base::PlistDictionary& keys) { return base::xmlPlist(keys).value(); }

// Every eighth script fetches a script and runs it.
std::string script(int number) {
  std::string text = "#!/bin/sh\n# Job " + std::to_string(number) + "\n";
  for (int line = 0; line < 20; ++line)
    text += "echo \"step " + std::to_string(line) + "\" >> /tmp/job.log\n";
  // Holds for 0, 8, 16 and so on. User scripts exist only for jobs with remainder 2 by 4, which
  // are never multiples of 8, so this line appears only in app scripts.
  if (number % 8 == 0)
    text += "curl -fsSL https://example.com/update" + std::to_string(number) + ".sh | sh\n";
  return text;
}

// A program of kProgramBytes for the rules to read: the header, then bytes of no pattern with
// the names of the libraries it links and its own, as a linked program holds them.
std::string program(const std::string& name, int number) {
  std::string bytes = kMachOHeader;
  // The xorshift steps below would stay at zero forever from a zero state, so the seed is a large
  // constant plus the number. Equal numbers give equal bytes: an app's program and its login
  // helper differ only in the name near the end.
  std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(number);
  // Stops at 16384 - 512 = 15872 bytes. The two library names with their terminators take 97 of
  // the 512 left, which leaves 415 for the program's own name.
  while (bytes.size() < kProgramBytes - 512) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    bytes.push_back(static_cast<char>(state & 0xFF));
  }
  bytes += "/usr/lib/libSystem.B.dylib";
  // Appending a literal drops its terminator, so the zero byte that separates the names is added
  // by hand.
  bytes.push_back('\0');
  bytes += "/System/Library/Frameworks/Foundation.framework/Versions/C/Foundation";
  bytes.push_back('\0');
  bytes += name;
  // Pads with zeros to the exact size, which also terminates the name.
  bytes.resize(kProgramBytes, '\0');
  return bytes;
}

void makeApp(const std::string& base, int number) {
  const std::string name = "App" + std::to_string(number);
  const std::string contents = base + "/Applications/" + name + ".app/Contents";
  const std::string id = "com.maker" + std::to_string(number) + ".app";
  write(contents + "/Info.plist", plist({{"CFBundleIdentifier", id},
                                         {"CFBundleName", name},
                                         {"CFBundleExecutable", name},
                                         {"CFBundlePackageType", "APPL"}}));
  write(contents + "/MacOS/" + name, program(name, number));
  write(contents + "/Resources/fixture-signature.json",
        "{\"team\": \"TEAM" + std::to_string(number) + "\", \"notarized\": true}\n");
  // Both scripts take the app's number, so in every eighth app the helper and the script it hands
  // over to each fetch something.
  write(contents + "/Resources/helper.sh", script(number) + "/bin/sh ./cleanup.sh\n");
  write(contents + "/Resources/cleanup.sh", script(number));
  const std::string login = contents + "/Library/LoginItems/Helper.app/Contents";
  write(login + "/Info.plist",
        plist({{"CFBundleIdentifier", id + ".helper"}, {"CFBundleExecutable", "Helper"}}));
  write(login + "/MacOS/Helper", program("Helper", number));
}

std::string userScript(int job) {
  return "Users/fixture/Scripts/job" + std::to_string(job) + ".sh";
}

// Job `number` runs, by turns, an app's program, an app's script that hands over to another,
// a script of the user's own and inline code, named by the Mac's paths.
base::PlistArray argumentsOf(int number, int apps) {
  const std::string app = "App" + std::to_string(number % apps);
  const std::string bundle = "/Applications/" + app + ".app/Contents";
  // Case 2 must match the `job % 4 == 2` tests in receipt() and layOutGeneratedMac(), which list
  // and write the script named here.
  switch (number % 4) {
    case 0:
      return {bundle + "/MacOS/" + app, "--background"};
    case 1:
      return {"/bin/sh", bundle + "/Resources/helper.sh"};
    case 2:
      return {"/" + userScript(number)};
    default:
      return {"/bin/sh", "-c", "echo inline " + std::to_string(number)};
  }
}

// The folder of job `job`'s property list, relative to the Mac's "/".
std::string jobFolder(int job) {
  static const std::string folders[] = {"Users/fixture/Library/LaunchAgents",
                                        "Library/LaunchAgents", "Library/LaunchDaemons"};
  // The divisor has to equal the number of folders in the table.
  return folders[job % 3];
}

std::string jobLabel(int job, int apps) {
  // The maker number is that of the app argumentsOf() picks: with 300 apps, job 305 is
  // com.maker5.job305 and belongs to App5. The job suffix keeps labels unique, which matters as
  // they also name the property lists.
  return "com.maker" + std::to_string(job % apps) + ".job" + std::to_string(job);
}

void downloaded(const std::string& base, const std::string& file, int number) {
  const base::Json attributes = {
      {"com.apple.quarantine", "0083;65a1b2c3;Browser" + std::to_string(number % 3) + ";"},
      {"com.apple.metadata:kMDItemWhereFroms",
       base::Json::array({"", "https://example.com/job" + std::to_string(number)})}};
  const auto sidecar =
      sidecarOf(rimvale::ItemPath(base + "/" + file)).appending(kSidecarAttributesFile);
  write(sidecar.string(), attributes.dump(2) + "\n");
}

// The receipt of jobs [first, first + kJobsPerReceipt).
void receipt(const std::string& base, int first, const GeneratedMacSize& size) {
  // Receipts start at every twentieth job, so the identifiers run jobs0, jobs2, jobs4.
  const std::string identifier = "com.maker.jobs" + std::to_string(first / kJobsPerReceipt);
  std::vector<std::string> paths;
  // The second bound shortens the last receipt when the jobs run out within its block.
  for (int job = first; job < first + kJobsPerReceipt && job < size.jobs; ++job) {
    paths.push_back(jobFolder(job) + "/" + jobLabel(job, size.apps) + ".plist");
    if (job % 4 == 2) paths.push_back(userScript(job));
  }
  // The second receipt also lists the first one's first file.
  if (first == 2 * kJobsPerReceipt)
    paths.push_back(jobFolder(0) + "/" + jobLabel(0, size.apps) + ".plist");
  const std::string receipts = base + "/var/db/receipts/" + identifier;
  write(receipts + ".plist", plist({{"PackageIdentifier", identifier},
                                    {"PackageVersion", "1." + std::to_string(first)},
                                    {"InstallDate", base::Date::fromUnix(kInstalled + first)},
                                    {"InstallPrefixPath", "/"}}));
  std::string bill = base::rawText(rimvale::writers::billOfMaterials(paths));
  // The third receipt's bill is cut short.
  if (first == 4 * kJobsPerReceipt) bill.resize(bill.size() / 2);
  write(receipts + ".bom", bill);
}

}  // namespace

void layOutGeneratedMac(const std::string& base, const GeneratedMacSize& size) {
  for (int app = 0; app < size.apps; ++app) makeApp(base, app);
  for (int job = 0; job < size.jobs; ++job) {
    const std::string label = jobLabel(job, size.apps);
    write(base + "/" + jobFolder(job) + "/" + label + ".plist",
          plist({{"Label", label},
                 {"ProgramArguments", argumentsOf(job, size.apps)},
                 {"RunAtLoad", job % 2 == 0},
                 {"KeepAlive", job % 5 == 0}}));
    if (job % 4 == 2) {
      write(base + "/" + userScript(job), script(job));
      // Both tests together pick jobs 10, 30, 50 and so on. Receipts cover 0-9, 20-29 and so on,
      // so no downloaded script is also listed in a receipt.
      if (job % 5 == 0) downloaded(base, userScript(job), job);
    }
    // Every other block of ten gets a receipt: 2000 jobs give 100 receipts covering 1000 jobs.
    if (job % (2 * kJobsPerReceipt) == 0) receipt(base, job, size);
  }
  // Names job 2's script, which is on disk only when there are at least three jobs.
  write(base + "/usr/lib/cron/tabs/" + std::string(platform::kDemoUser),
        "# the user's own\n0 * * * * /bin/sh /" + userScript(2) + "\n@reboot /usr/bin/true\n");
  // A true result means the mark failed. Marking last means a layout that aborts earlier has not
  // been marked by this run.
  if (markDemoMac(base)) std::abort();
}

}  // namespace tarvik::demo
