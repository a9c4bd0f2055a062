#ifndef TARVIK_PLATFORM_RECEIPTS_RECEIPT_INDEX_H_
#define TARVIK_PLATFORM_RECEIPTS_RECEIPT_INDEX_H_

// Which installer receipts list each file of a Mac: every receipt of a folder read once (its
// property list and its bill of materials), so that any number of files is answered from one
// pass over the receipts instead of one pass per file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/hash.h"
#include "platform/receipts/receipt_folder.h"

namespace platform {

class ReceiptIndex {
 public:
  // The most paths, and bytes of path text, the index holds: far beyond a real Mac's receipts,
  // a bound against a receipt folder made to exhaust memory.
  static constexpr std::size_t kMostPaths = 8'000'000;
  static constexpr std::size_t kMostText = std::size_t{512} << 20;

  // The receipts of `receipts`, in identifier order: each one whose property list names its
  // own identifier and whose bill of materials can be read. A damaged receipt is left out and
  // the others are kept. Once a receipt would take the index past kMostPaths or kMostText, it
  // and every later one are left out whole and counted (`leftOut`), so that what the index
  // says of a receipt is all it lists. The folder is read as one picture (`keepingItsFolder`).
  // Tests name smaller bounds.
  static ReceiptIndex read(const ReceiptFolder& folder, std::size_t mostPaths = kMostPaths,
                           std::size_t mostText = kMostText);

  // The receipts whose bills list the Mac path `relative` (relative to the Mac's "/", without a
  // leading "/"), in identifier order, each once.
  std::vector<const ReceiptInfo*> listing(std::string_view relative) const;

  // What the package tool prints for "--file-info" and the file at `relative`: "volume: /",
  // "path: /" and the path, then for each receipt that lists it an empty line, "pkgid",
  // "pkg-version" and, when known, "install-time" (seconds since 1970), one to a line. Nothing
  // when no receipt lists the file.
  std::optional<std::string> fileInfo(std::string_view relative) const;

  std::size_t receiptCount() const { return receipts_.size(); }
  // The receipts left out for the bound.
  std::size_t leftOut() const { return leftOut_; }

 private:
  std::vector<ReceiptInfo> receipts_;
  std::size_t leftOut_ = 0;
  // Each listed path and the receipts (positions in receipts_, ascending) that list it.
  std::unordered_map<std::string, std::vector<std::uint32_t>, base::TextHash, std::equal_to<>>
      listed_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_RECEIPTS_RECEIPT_INDEX_H_
