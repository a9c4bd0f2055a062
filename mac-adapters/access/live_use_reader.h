#ifndef TARVIK_MAC_ADAPTERS_ACCESS_LIVE_USE_READER_H_
#define TARVIK_MAC_ADAPTERS_ACCESS_LIVE_USE_READER_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "RimvaleCore/bundles/signature_facts.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/access/access_facts.h"
#include "mac-adapters/access/live_system.h"
#include "mac-adapters/signatures/signature_cache.h"

namespace tarvik {

// Tells, at this moment, whether a camera of the computer is in use, which programs record from
// a microphone and which read key presses. It samples the computer it runs on, never a Mac
// read from a folder, which runs nothing. Every failed question shrinks the answer; nothing
// throws. Callable from any thread.
class LiveUseReader {
 public:
  // The most signers kept: the signer cache is emptied whole before a store past this.
  static constexpr std::size_t kSignerLimit = 501;

  // Asks `system`, and reads signers through `signatures` (in the live reader, cached by path
  // and file stamps in signerCache()).
  LiveUseReader(std::shared_ptr<const LiveSystem> system,
                std::shared_ptr<const rimvale::SignatureReading> signatures);

  // This machine: `system` (by default HostLiveSystem's own trees), and the code signatures of
  // its own disk through the process-wide signer cache. Linux programs carry no Mac code
  // signature, so they read `notSigned`.
  static LiveUseReader host(
      std::shared_ptr<const LiveSystem> system = std::make_shared<HostLiveSystem>());
  // The process-wide cache of the live programs' signatures, of kSignerLimit entries.
  static const std::shared_ptr<SignatureCache>& signerCache();

  // `cameraOn()`, then `microphone()`, then `keyReaders()` when `keys` is true; without it no
  // event tap is asked for and `keys` is empty.
  LiveUse now(bool keys) const;
  // Whether some camera runs: true at the first one that does.
  bool cameraOn() const;
  // The programs of the audio processes that run input, tidied.
  std::vector<LiveProgram> microphone() const;
  // The programs of the enabled taps that want key down or key up, each process once, tidied.
  std::vector<LiveProgram> keyReaders() const;

  // The program a process runs: named by the last component of its executable path, else by
  // its pid in decimal; no bundle identifier (Linux runs no Mac application); the path is the
  // executable's (UTF-8 repaired), and the signer that path's, `unknown` without one.
  LiveProgram program(int pid) const;
  // Who signed the program at `path`: `notSigned` unless its state is `signed`; then `apple`,
  // or `developer` with Words::developer's name, or `unknown` when that gives none.
  ProgramSigner signer(const rimvale::ItemPath& path) const;
  // The programs without repeats of their `id`, sorted by name as a file browser sorts.
  static std::vector<LiveProgram> tidy(std::vector<LiveProgram> programs);

 private:
  std::vector<LiveProgram> programs(const std::vector<int>& pids) const;

  std::shared_ptr<const LiveSystem> system_;
  std::shared_ptr<const rimvale::SignatureReading> signatures_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_ACCESS_LIVE_USE_READER_H_
