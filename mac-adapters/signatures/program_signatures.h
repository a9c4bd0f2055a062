#ifndef TARVIK_MAC_ADAPTERS_SIGNATURES_PROGRAM_SIGNATURES_H_
#define TARVIK_MAC_ADAPTERS_SIGNATURES_PROGRAM_SIGNATURES_H_

#include <functional>
#include <memory>
#include <optional>

#include "RimvaleCore/bundles/signature_facts.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"

namespace tarvik {

// The signature facts of programs, with a strict check for programs that are single files: a
// signed or ad hoc signed file whose pages no longer match its signature reads `broken` and not
// notarized, keeping its team and signer. Bundles (a name ending in ".app", or a folder) keep
// what the inner reader says, as does a file the strict check cannot open.
class ProgramSignatures final : public rimvale::SignatureReading {
 public:
  // Whether the file's pages hold; nothing when it cannot be opened as code.
  using StrictCheck = std::function<std::optional<bool>(const rimvale::ItemPath&)>;

  // Without a strict check (the demo Mac, which has no static code) the inner facts stand.
  ProgramSignatures(std::shared_ptr<const rimvale::SignatureReading> inner,
                    std::shared_ptr<const rimvale::FileSystem> fs, StrictCheck strict);

  // The strict check of a mounted Mac: every slice's page hashes, read through `fs`; only a
  // regular file, never one reached through a final link.
  static StrictCheck pageCheck(std::shared_ptr<const rimvale::FileSystem> fs);

  rimvale::SignatureFacts signature(const rimvale::ItemPath& path) const override;

 private:
  std::shared_ptr<const rimvale::SignatureReading> inner_;
  std::shared_ptr<const rimvale::FileSystem> fs_;
  StrictCheck strict_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_SIGNATURES_PROGRAM_SIGNATURES_H_
