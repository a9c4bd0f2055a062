#ifndef TARVIK_TARVIKCORE_TRUST_TRUST_H_
#define TARVIK_TARVIKCORE_TRUST_TRUST_H_

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/trust/pin_state.h"
#include "TarvikCore/trust/trust_list.h"
#include "TarvikCore/trust/trusted_item.h"
#include "TarvikCore/verdicts/startup_entry.h"
#include "base/date.h"

namespace tarvik {

// Making trusted items from startup entries and checking them against the disk. The disk is
// read only through the file system passed in, and nothing is ever written.
class Trust {
 public:
  Trust() = delete;

  // How long a trusted item stays listed after its startup item went: 90 days.
  static constexpr double keepGone = 7'776'000;
  // The largest file that is pinned by its content: 256 MiB. Files are hashed as they are
  // read, never held whole.
  static constexpr std::int64_t kContentLimit = PinFile::kContentLimit;
  // How many links are followed from a pinned link to where it leads now.
  static constexpr int kLinkLimit = 8;

  struct Batch {
    std::vector<TrustedItem> pins;
    std::vector<StartupEntry> left;  // the entries that were not trusted, unchanged
  };
  struct MovedOver {
    std::vector<TrustedItem> pins;
    std::vector<std::string> moved;  // the ignore keys of the pinned entries, parallel to `pins`
  };

  // Trusts one entry at its worked level: every pin file by its size and SHA-256, or by path
  // alone where the inventory says so. Nothing for a `known` or unreadable item, and nothing
  // at all when any file pinned by content is missing, no regular file, larger than the limit
  // or unreadable.
  static std::optional<TrustedItem> pin(const StartupEntry& entry, const rimvale::FileSystem& fs,
                                        base::Date now, bool movedFromIgnore);

  // Trusts the entries judged below `suspicious` that can be pinned; the rest are left, in
  // their order.
  static Batch batch(const std::vector<StartupEntry>& entries, const rimvale::FileSystem& fs,
                     base::Date now);

  // Trusts, in name order, the entries whose ignore keys are in `ignored` (its values are not
  // read), unless they are `known`, unreadable or cannot be pinned: those stay ignored.
  static MovedOver moveOver(const std::map<std::string, std::string>& ignored,
                            const std::vector<StartupEntry>& entries, const rimvale::FileSystem& fs,
                            base::Date now);

  // The state of every trusted item, by id, against the items present now (the first of an id
  // counts): `gone` without an item; `nothingPinned` for a trusted item that pinned no file;
  // `changed` at the first check that fails, in this order:
  // each pinned file in turn (a link that leads elsewhere now or is gone, a path-only file that
  // is gone, content of another size or digest), the interpreter's signer, a pin file of the
  // item that was not pinned; else `unchanged`.
  static std::map<std::string, PinState> states(const TrustList& list,
                                                const std::vector<StartupItem>& items,
                                                const rimvale::FileSystem& fs);
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_TRUST_TRUST_H_
