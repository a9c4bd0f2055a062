/*
 * Recomputes the hash of each page of code and compares it with the table in the signature's code
 * directory. The file is split into slices and every one must pass. Within a slice the table, the
 * code limit and the page count are checked before any page is read, because the loop then indexes
 * the blob with no bounds check of its own.
 */
#include "platform/code_signature/page_hashes.h"

#include <algorithm>

#include "platform/code_signature/code_directory.h"
#include "platform/code_signature/embedded_signature.h"

namespace platform {
namespace {

// Bytes of code read at once.
constexpr std::uint64_t kPageRunBytes = 1 << 20;

bool slicePagesHold(const FileBytes& file, const CodeSlice& slice) {
  const EmbeddedSignature signature = readEmbeddedSignature(file, slice);
  if (signature.status != EmbeddedSignature::Status::read || !signature.wellFormed) return false;
  const CodeDirectory& directory = signature.codeDirectory;
  const base::Bytes& blob = signature.codeDirectoryBlob;
  if (!hashTableIsSound(directory, blob) || directory.codeLimit > slice.size) return false;
  // A page size of 0 makes the whole covered range one page. The count rounds up for a short last
  // page: 10000 bytes in pages of 4096 give 3 pages, the last of 1808 bytes.
  const std::uint64_t pageSize = directory.pageSize == 0 ? directory.codeLimit : directory.pageSize;
  const std::uint64_t pages = pageSize == 0 ? 0 : (directory.codeLimit + pageSize - 1) / pageSize;
  if (pages != directory.codeSlots) return false;
  // Pages are read a run at a time, so a large program costs few reads.
  const std::uint64_t pagesPerRead = std::max<std::uint64_t>(1, kPageRunBytes / pageSize);
  for (std::uint64_t first = 0; first < pages; first += pagesPerRead) {
    const std::uint64_t start = first * pageSize;
    const std::uint64_t length =
        std::min<std::uint64_t>(pagesPerRead * pageSize, directory.codeLimit - start);
    const std::optional<base::Bytes> bytes = file.read(slice.offset + start, length);
    if (!bytes || bytes->size() != length) return false;
    for (std::uint64_t at = 0; at < length; at += pageSize) {
      const std::span<const std::uint8_t> pageBytes =
          std::span(*bytes).subspan(at, std::min<std::uint64_t>(pageSize, length - at));
      const std::optional<base::Bytes> hash = codeHash(directory, pageBytes);
      // `at` restarts at 0 in each run, so `first` is added: with 4096-byte pages a run is 256
      // pages, and the second page of the second run has index 257.
      const std::uint64_t slot =
          directory.hashOffset + (first + at / pageSize) * directory.hashSize;
      if (!hash || hash->size() != directory.hashSize ||
          !std::equal(hash->begin(), hash->end(), blob.begin() + static_cast<std::ptrdiff_t>(slot)))
        return false;
    }
  }
  return true;
}

}  // namespace

bool pageHashesHold(const FileBytes& file) {
  const CodeSlices slices = codeSlices(file);
  if (slices.form != CodeSlices::Form::thin && slices.form != CodeSlices::Form::universal) {
    return false;
  }
  // all_of is true for an empty list, which must not pass.
  if (slices.slices.empty()) return false;
  return std::all_of(slices.slices.begin(), slices.slices.end(),
                     [&](const CodeSlice& slice) { return slicePagesHold(file, slice); });
}

}  // namespace platform
