/*
 * Passes entries one by one from a libarchive reader to a libarchive disk writer; both jobs share
 * writeEntry, which sends the header, the data blocks and the finish in that order. unzip writes
 * relative names from inside the destination, which inFolder enters and leaves again. copyTree
 * walks the disk and puts each path below an absolute destination instead. The first failure ends
 * the job with its text, and entries already written stay on the disk.
 */
#include "platform/archives/archive_unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string_view>

#include "platform/unique_fd.h"

namespace platform {
namespace {

using ArchiveHandle = std::unique_ptr<struct archive, int (*)(struct archive*)>;

// ARCHIVE_EXTRACT_PERM restores modes in full, past the umask and with set-id bits, which is why
// writeEntry masks those bits first.
constexpr int kCopyFlags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                           ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS;
// Not for copyTree, whose destination paths are absolute and would all be refused.
constexpr int kUnzipFlags = kCopyFlags | ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS;

std::string errorOf(struct archive* handle, std::string_view what) {
  const char* text = archive_error_string(handle);
  return std::string(what) + ": " + (text != nullptr ? text : "failed");
}

ArchiveHandle diskWriter(int flags) {
  ArchiveHandle out(archive_write_disk_new(), archive_write_free);
  if (out) archive_write_disk_set_options(out.get(), flags);
  return out;
}

// Writes the entry just read from `in` through `out`, without set-user-id or set-group-id bits
// (restored otherwise whenever its owner is the one unpacking, root included); why not, or "".
std::string writeEntry(struct archive* in, struct archive* out, struct archive_entry* entry) {
  const std::string name = archive_entry_pathname(entry);
  archive_entry_set_perm(entry,
                         archive_entry_perm(entry) & ~static_cast<mode_t>(S_ISUID | S_ISGID));
  // A warning of libarchive is not ARCHIVE_OK either, so an entry restored only in part fails the
  // job.
  if (archive_write_header(out, entry) != ARCHIVE_OK) return errorOf(out, name);
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    // The block lies in the reader's own buffer and holds only until the next read, so it is
    // written before another is asked for.
    const int read = archive_read_data_block(in, &block, &size, &offset);
    if (read == ARCHIVE_EOF) break;
    if (read != ARCHIVE_OK) return errorOf(in, name);
    if (archive_write_data_block(out, block, size, offset) != ARCHIVE_OK) return errorOf(out, name);
  }
  return archive_write_finish_entry(out) == ARCHIVE_OK ? std::string() : errorOf(out, name);
}

// Runs `job` with the working folder at `folder`, and goes back afterwards.
template <typename Job>
UnpackFailure inFolder(const std::string& folder, Job job) {
  // O_PATH lets a working folder be kept for the way back even when it may not be read.
  const UniqueFd back(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  const UniqueFd into(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!into || ::fchdir(into.get()) != 0) return {folder + ": cannot be opened as a folder"};
  UnpackFailure result = job();
  if (back) (void)::fchdir(back.get());
  return result;
}

// Matches at the top of the archive only: "./__MACOSX/._a" is skipped, "__MACOSXtra" and
// "Contents/__MACOSX" are not.
bool isAppleDouble(std::string_view name) {
  while (name.starts_with("./")) name.remove_prefix(2);
  return name == "__MACOSX" || name.starts_with("__MACOSX/");
}

}  // namespace

UnpackFailure unzip(const std::string& archive, const std::string& dest) {
  ArchiveHandle in(archive_read_new(), archive_read_free);
  ArchiveHandle out = diskWriter(kUnzipFlags);
  if (!in || !out) return {"out of memory"};
  archive_read_support_format_zip(in.get());
  // Opened before inFolder changes the working folder, so a relative `archive` still counts from
  // the caller's.
  if (archive_read_open_filename(in.get(), archive.c_str(), 64 * 1024) != ARCHIVE_OK)
    return {errorOf(in.get(), archive)};
  return inFolder(dest, [&]() -> UnpackFailure {
    struct archive_entry* entry = nullptr;
    for (;;) {
      const int read = archive_read_next_header(in.get(), &entry);
      if (read == ARCHIVE_EOF) break;
      if (read != ARCHIVE_OK) return {errorOf(in.get(), archive)};
      if (isAppleDouble(archive_entry_pathname(entry))) continue;
      if (std::string why = writeEntry(in.get(), out.get(), entry); !why.empty()) return {why};
    }
    // The writer sets folder times, and modes that would hinder writing, only at the close, so a
    // failure here still fails the job.
    if (archive_write_close(out.get()) != ARCHIVE_OK) return {errorOf(out.get(), dest)};
    return {};
  });
}

UnpackFailure copyTree(const std::string& source, const std::string& dest) {
  if (!dest.starts_with("/") || dest.ends_with("/") || dest.ends_with("/.") ||
      dest.ends_with("/.."))
    return {dest + ": no absolute path of an entry"};
  // Only ENOENT lets the copy go on; any other error, such as a parent that may not be searched,
  // ends it too.
  if (::access(dest.c_str(), F_OK) == 0 || errno != ENOENT) return {dest + ": already exists"};
  ArchiveHandle in(archive_read_disk_new(), archive_read_free);
  ArchiveHandle out = diskWriter(kCopyFlags);
  if (!in || !out) return {"out of memory"};
  // The walk may change the working folder as it descends, so every entry is written under its
  // absolute destination path.
  archive_read_disk_set_symlink_physical(in.get());
  if (archive_read_disk_open(in.get(), source.c_str()) != ARCHIVE_OK)
    return {errorOf(in.get(), source)};
  std::unique_ptr<struct archive_entry, void (*)(struct archive_entry*)> entry(archive_entry_new(),
                                                                               archive_entry_free);
  for (;;) {
    const int read = archive_read_next_header2(in.get(), entry.get());
    if (read == ARCHIVE_EOF) break;
    if (read != ARCHIVE_OK) return {errorOf(in.get(), source)};
    // The walk enters a folder only when asked to; without this call just the top entry would be
    // copied.
    archive_read_disk_descend(in.get());
    const std::string_view name = archive_entry_pathname(entry.get());
    if (!name.starts_with(source)) return {std::string(name) + ": outside " + source};
    // With source "/a/X.app" and dest "/b/Y.app", "/a/X.app/Contents" becomes "/b/Y.app/Contents",
    // and the top entry, whose rest is empty, becomes dest itself.
    archive_entry_copy_pathname(entry.get(),
                                (dest + std::string(name.substr(source.size()))).c_str());
    if (std::string why = writeEntry(in.get(), out.get(), entry.get()); !why.empty()) return {why};
  }
  if (archive_write_close(out.get()) != ARCHIVE_OK) return {errorOf(out.get(), dest)};
  return {};
}

}  // namespace platform
