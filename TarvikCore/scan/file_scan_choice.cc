// Which files a scan reads and which it counts as archives.

#include <cstdint>

#include "TarvikCore/scan/file_scan.h"
#include "base/text.h"

namespace tarvik {
namespace {

// A file without extension is read up to this size.
constexpr std::int64_t kBareFileLimit = 1024 * 1024;
// Any execute bit of the owner, the group or others.
constexpr std::uint16_t kExecuteBits = 0111;

}  // namespace

const std::unordered_set<std::string>& FileScan::neverRead() {
  static const std::unordered_set<std::string> extensions{
      "jpg",        "jpeg",   "png",  "heic",    "heif",    "gif",  "tif",    "tiff",
      "bmp",        "webp",   "raw",  "cr2",     "cr3",     "nef",  "arw",    "dng",
      "svg",        "mp4",    "mov",  "m4v",     "avi",     "mkv",  "webm",   "mp3",
      "m4a",        "aac",    "wav",  "aif",     "aiff",    "flac", "ogg",    "pdf",
      "psd",        "sketch", "key",  "pages",   "numbers", "doc",  "docx",   "xls",
      "xlsx",       "ppt",    "pptx", "epub",    "ttf",     "otf",  "woff",   "woff2",
      "icns",       "car",    "nib",  "strings", "lproj",   "db",   "sqlite", "sqlite-wal",
      "sqlite-shm", "dmg",    "zip",  "gz",      "xz",      "tar",  "iso",    "photoslibrary"};
  return extensions;
}

const std::unordered_set<std::string>& FileScan::alwaysRead() {
  static const std::unordered_set<std::string> extensions{
      "sh",       "bash",     "zsh",    "command", "tool",        "py",    "rb",
      "pl",       "js",       "jxa",    "scpt",    "applescript", "dylib", "so",
      "plist",    "pkg",      "mpkg",   "jar",     "php",         "lua",   "ps1",
      "workflow", "terminal", "webloc", "inetloc", "fileloc",     "com",   "bundle",
      "kext",     "app",      "osax",   "action",  "service"};
  return extensions;
}

const std::unordered_set<std::string>& FileScan::archiveExtensions() {
  static const std::unordered_set<std::string> extensions{"dmg", "zip", "gz", "xz", "tar", "iso"};
  return extensions;
}

std::string FileScan::extension(std::string_view name) {
  if (name.find('.', 1) == std::string_view::npos) return {};
  // The last piece between dots that is not empty: "a.tar." gives "tar".
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] == '.') --end;
  if (end == 0) return {};
  const std::size_t dot = name.rfind('.', end - 1);
  const std::size_t start = dot == std::string_view::npos ? 0 : dot + 1;
  return base::lowercased(name.substr(start, end - start));
}

bool FileScan::isArchive(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view after = name.substr(dot + 1);
  return (after.size() == 2 || after.size() == 3) &&
         archiveExtensions().contains(base::lowercased(after));
}

bool FileScan::carriesCode(const rimvale::Node& node) {
  // An executable file is code whatever it is called: a shell runs any executable text.
  if ((node.mode & kExecuteBits) != 0) return true;
  const std::string found = extension(node.path.name());
  if (neverRead().contains(found)) return false;
  if (alwaysRead().contains(found)) return true;
  return found.empty() && node.bytes <= kBareFileLimit;
}

}  // namespace tarvik
