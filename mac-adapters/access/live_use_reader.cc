/*
 * Samples which programs are using the camera, microphone and keyboard right now. The LiveSystem
 * supplies pids; program() turns a pid into a named program with its path, signer() sorts its
 * signature into a ProgramSigner, and tidy() removes repeats and sorts. The reader holds only
 * shared, const sources, while signatures read through host() go to one cache shared by the whole
 * process.
 */
#include "mac-adapters/access/live_use_reader.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_set>

#include "TarvikCore/text/words.h"
#include "base/standard_compare.h"
#include "base/utf8.h"
#include "mac-adapters/mac/live_mac.h"
#include "platform/code_signature/signing_anchors.h"
#include "rimvale-adapters/disk/disk_file_system.h"
#include "rimvale-adapters/signatures/code_signatures.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// The anchors a signed program on this machine is checked against: those of a mounted Mac.
platform::SigningAnchors hostAnchors() {
  // Without a roots file, or with one that cannot be read, the anchors keep their default value
  // and the reader is still built.
  platform::SigningAnchors anchors;
  const auto roots = LiveMac::appleRootsFile();
  if (auto apple = roots ? platform::CertificateAnchors::readPemFile(*roots) : std::nullopt) {
    anchors.apple = std::move(*apple);
  }
  return anchors;
}

}  // namespace

LiveUseReader::LiveUseReader(std::shared_ptr<const LiveSystem> system,
                             std::shared_ptr<const rimvale::SignatureReading> signatures)
    : system_(std::move(system)), signatures_(std::move(signatures)) {}

LiveUseReader LiveUseReader::host(std::shared_ptr<const LiveSystem> system) {
  const std::shared_ptr<const rimvale::FileSystem> disk = rimvale::DiskFileSystem::host();
  // The signature reader and the cache around it get the same disk, so both look at the same
  // files.
  return LiveUseReader(
      std::move(system),
      std::make_shared<CachedSignatures>(
          std::make_shared<rimvale::CodeSignatures>(disk, hostAnchors()), signerCache(), disk));
}

const std::shared_ptr<SignatureCache>& LiveUseReader::signerCache() {
  // A static local is initialised once even when several threads arrive together, and every reader
  // made by host() then shares it.
  static const std::shared_ptr<SignatureCache> cache =
      std::make_shared<SignatureCache>(kSignerLimit);
  return cache;
}

LiveUse LiveUseReader::now(bool keys) const {
  // Members are initialised in the order written, so the camera is asked before the microphone.
  LiveUse use{.cameraOn = cameraOn(), .microphone = microphone(), .keys = {}};
  if (keys) use.keys = keyReaders();
  return use;
}

bool LiveUseReader::cameraOn() const {
  for (int camera : system_->cameras()) {
    // A camera whose state cannot be read counts as not running, and the search goes on to the
    // next.
    if (system_->cameraRunning(camera).value_or(false)) return true;
  }
  return false;
}

std::vector<LiveProgram> LiveUseReader::microphone() const {
  std::vector<LiveProgram> found;
  for (const LiveSystem::AudioProcess& process : system_->audioProcesses()) {
    // A pid below 1 means the process is not known, so there is no program to name. Several
    // streams of one process are left for tidy() to merge.
    if (process.runningInput && process.pid >= 1) found.push_back(program(process.pid));
  }
  return tidy(std::move(found));
}

std::vector<LiveProgram> LiveUseReader::keyReaders() const {
  std::set<int> pids;
  for (const LiveSystem::EventTap& tap : system_->eventTaps()) {
    // One shared bit is enough. The key mask is 1024 + 2048 = 3072; the mouse mask is 2 + 4 + 32 =
    // 38, and 38 & 3072 is 0, so a tap on mouse events alone is left out.
    if (tap.enabled && (tap.mask & kKeyEventMask) != 0) pids.insert(tap.pid);
  }
  // The set has removed repeated pids, so each process is looked up once, in ascending order.
  return tidy(programs({pids.begin(), pids.end()}));
}

std::vector<LiveProgram> LiveUseReader::programs(const std::vector<int>& pids) const {
  std::vector<LiveProgram> found;
  for (int pid : pids) found.push_back(program(pid));
  return found;
}

LiveProgram LiveUseReader::program(int pid) const {
  const std::optional<std::string> bytes = system_->executablePath(pid);
  // The process may have ended since it was listed, or may be closed to this user. It is still
  // reported, under its pid, rather than dropped.
  if (!bytes) {
    return LiveProgram{.name = std::to_string(pid),
                       .bundleID = std::nullopt,
                       .path = std::nullopt,
                       .signer = ProgramSigner::of(ProgramSigner::Case::unknown)};
  }
  // A Linux path may hold any bytes, so it is repaired before it serves as a name. The signer is
  // looked up by the repaired path as well.
  const ItemPath executable(base::repairUtf8(*bytes));
  return LiveProgram{.name = executable.name(),
                     .bundleID = std::nullopt,
                     .path = executable,
                     .signer = signer(executable)};
}

ProgramSigner LiveUseReader::signer(const ItemPath& path) const {
  const rimvale::SignatureFacts facts = signatures_->signature(path);
  // Every state other than signed_ ends here, so isApple and the developer name are consulted only
  // for a signed program.
  if (facts.state != rimvale::SignatureFacts::State::signed_) {
    return ProgramSigner::of(ProgramSigner::Case::notSigned);
  }
  if (facts.isApple) return ProgramSigner::of(ProgramSigner::Case::apple);
  if (std::optional<std::string> name = Words::developer(facts)) {
    return ProgramSigner::developer(std::move(*name));
  }
  return ProgramSigner::of(ProgramSigner::Case::unknown);
}

std::vector<LiveProgram> LiveUseReader::tidy(std::vector<LiveProgram> programs) {
  std::vector<LiveProgram> kept;
  std::unordered_set<std::string> seen;
  for (LiveProgram& program : programs) {
    // insert reports whether the id was new, so the first program with an id is kept and later
    // ones are dropped.
    if (seen.insert(program.id()).second) kept.push_back(std::move(program));
  }
  // The sort is stable, so programs whose names compare equal stay in the order they were found.
  std::stable_sort(kept.begin(), kept.end(), [](const LiveProgram& a, const LiveProgram& b) {
    return base::localizedStandardCompare(a.name, b.name) < 0;
  });
  return kept;
}

}  // namespace tarvik
