/*
 * Turns a list of ArchiveEntry values into one archive on disk, and can gather such a list from a
 * host folder. What treeEntries returns may go straight to writeArchive, which writes entries in
 * the order of the list, so a link can be placed ahead of a name that passes through it. A
 * libarchive call checked here fails the running test and ends writeArchive early, but the caller
 * goes on unless it checks for that.
 */
#ifndef TARVIK_PLATFORM_TESTS_ARCHIVE_MAKER_H_
#define TARVIK_PLATFORM_TESTS_ARCHIVE_MAKER_H_

// Writes small zip and tar archives for tests with libarchive, entries named exactly as given
// (".." and absolute names included), so that unpacking can be tried on hostile archives.

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform::testing {

// An aggregate that tests fill by position, so the order of the fields is part of its use: name,
// kind, contents, mode, owner.
struct ArchiveEntry {
  enum class Kind { file, folder, link };
  std::string name;
  Kind kind = Kind::file;
  std::string contents = {};  // a file's bytes, or a link's target
  // Used for files and links; writeArchive gives a folder 0755 whatever stands here.
  int mode = 0644;
  int owner = 0;  // user and group id
};

enum class ArchiveFormat { zip, tar, tarGzip };

inline void writeArchive(const std::string& path, ArchiveFormat format,
                         const std::vector<ArchiveEntry>& entries) {
  struct archive* out = archive_write_new();
  if (format == ArchiveFormat::zip) {
    archive_write_set_format_zip(out);
  } else {
    // tarGzip is the same tar passed through a gzip filter, and both must be chosen before the
    // archive is opened.
    archive_write_set_format_pax_restricted(out);
    if (format == ArchiveFormat::tarGzip) archive_write_add_filter_gzip(out);
  }
  ASSERT_EQ(archive_write_open_filename(out, path.c_str()), ARCHIVE_OK);
  for (const ArchiveEntry& given : entries) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, given.name.c_str());
    // A fixed time, so that the entries do not depend on when the test runs.
    archive_entry_set_mtime(entry, 1700000000, 0);
    archive_entry_set_uid(entry, given.owner);
    archive_entry_set_gid(entry, given.owner);
    switch (given.kind) {
      case ArchiveEntry::Kind::file:
        archive_entry_set_filetype(entry, AE_IFREG);
        // The size goes into the header, which is written ahead of the bytes, so it must be set by
        // then.
        archive_entry_set_size(entry, static_cast<la_int64_t>(given.contents.size()));
        break;
      case ArchiveEntry::Kind::folder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        break;
      case ArchiveEntry::Kind::link:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, given.contents.c_str());
        break;
    }
    archive_entry_set_perm(entry, given.kind == ArchiveEntry::Kind::folder ? 0755 : given.mode);
    ASSERT_EQ(archive_write_header(out, entry), ARCHIVE_OK) << given.name;
    if (given.kind == ArchiveEntry::Kind::file)
      archive_write_data(out, given.contents.data(), given.contents.size());
    archive_entry_free(entry);
  }
  // Closing writes out what is still held back and the end of the archive, so the file is complete
  // only after it.
  archive_write_close(out);
  archive_write_free(out);
}

// The entries of the host tree at `folder`, named from `name` down (links as links, modes
// kept), in a stable order.
inline std::vector<ArchiveEntry> treeEntries(const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  // The walk below does not yield the folder it starts from, so that one is put in by hand.
  std::vector<ArchiveEntry> entries{{name, ArchiveEntry::Kind::folder}};
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.push_back(entry.path());
  // The order of a directory walk is unspecified; sorted paths also put a folder ahead of what it
  // holds.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    // With folder "/tmp/t" and name "X.app", the path "/tmp/t/Contents/a" becomes
    // "X.app/Contents/a".
    const std::string inner = name + "/" + path.lexically_relative(folder).string();
    // Looks at the link itself; a status that followed it would take a link to a folder for a
    // folder.
    const auto status = fs::symlink_status(path);
    const int mode = static_cast<int>(status.permissions()) & 07777;
    if (fs::is_symlink(status)) {
      entries.push_back({inner, ArchiveEntry::Kind::link, fs::read_symlink(path).string()});
    } else if (fs::is_directory(status)) {
      entries.push_back({inner, ArchiveEntry::Kind::folder});
    } else {
      std::ifstream in(path, std::ios::binary);
      entries.push_back({inner, ArchiveEntry::Kind::file,
                         std::string(std::istreambuf_iterator<char>(in), {}), mode});
    }
  }
  return entries;
}

}  // namespace platform::testing

#endif  // TARVIK_PLATFORM_TESTS_ARCHIVE_MAKER_H_
