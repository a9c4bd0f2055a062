#ifndef TARVIK_MAC_ADAPTERS_TESTS_HOLDING_TEST_MAC_H_
#define TARVIK_MAC_ADAPTERS_TESTS_HOLDING_TEST_MAC_H_

// Test support for holding: the adapters' test Mac (mac-adapters/testing), a sample file,
// snapshots that tell whether a file came back exactly, a recording launch control and a fake
// TarvikHelper that keeps its held files on disk.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/digest.h"
#include "mac-adapters/holding/holding.h"
#include "mac-adapters/testing/test_mac.h"

namespace tarvik::testing {

namespace fs = std::filesystem;

inline void writeText(const rimvale::ItemPath& path, const std::string& text) {
  fs::create_directories(path.parent().string());
  std::ofstream(path.string(), std::ios::binary) << text;
}

inline bool hasUserAttributes(const std::string& folder) {
  const std::string probe = folder + "/.xattr-probe";
  writeText(rimvale::ItemPath(probe), "");
  const bool works = ::setxattr(probe.c_str(), "user.tarvik.probe", "v", 1, 0) == 0;
  ::unlink(probe.c_str());
  return works;
}

// The sample file: mode 04755, the attribute `attribute` = "v", a modification time with
// nanoseconds and an older access time (which a read without O_NOATIME would move), and
// `mebibytes` MiB of bytes.
inline void writeSample(const rimvale::ItemPath& path, int mebibytes,
                        const std::string& attribute = "user.tarvik.test") {
  std::string bytes(static_cast<std::size_t>(mebibytes) * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 7);
  writeText(path, bytes);
  ::chmod(path.string().c_str(), 04755);
  ::setxattr(path.string().c_str(), attribute.c_str(), "v", 1, 0);
  const struct timespec times[2] = {{1600000000, 0}, {1700000000, 123456789}};
  ::utimensat(AT_FDCWD, path.string().c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// What must come back of a file.
struct FileSnapshot {
  std::string sha256;
  mode_t mode = 0;
  uid_t owner = 0;
  struct timespec modified {};
  struct timespec accessed {};
  std::map<std::string, std::string> attributes;

  friend bool operator==(const FileSnapshot& a, const FileSnapshot& b) {
    return a.sha256 == b.sha256 && a.mode == b.mode && a.owner == b.owner &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
           a.accessed.tv_sec == b.accessed.tv_sec && a.accessed.tv_nsec == b.accessed.tv_nsec &&
           a.attributes == b.attributes;
  }
};

inline std::map<std::string, std::string> attributesAt(const std::string& path) {
  std::map<std::string, std::string> found;
  char names[4096];
  const ssize_t length = ::llistxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t size = ::lgetxattr(path.c_str(), names + at, value, sizeof value);
    if (size >= 0) found[names + at] = std::string(value, static_cast<std::size_t>(size));
  }
  return found;
}

// The file at `path` as it is (read without moving its access time); nothing when it is not a
// regular file.
inline std::optional<FileSnapshot> snapshotOf(const rimvale::ItemPath& path) {
  struct stat status {};
  if (::lstat(path.string().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const int fd = ::open(path.string().c_str(), O_RDONLY | O_NOATIME | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  base::Sha256 hash;
  char piece[65536];
  for (ssize_t got; (got = ::read(fd, piece, sizeof piece)) > 0;)
    hash.update(piece, static_cast<std::size_t>(got));
  ::close(fd);
  return FileSnapshot{.sha256 = base::hexLower(hash.finish()),
                      .mode = status.st_mode & 07777,
                      .owner = status.st_uid,
                      .modified = status.st_mtim,
                      .accessed = status.st_atim,
                      .attributes = attributesAt(path.string())};
}

// Every entry below `folder` but those inside `skipped`: files by content, mode and
// modification time, folders and links by name and mode.
inline std::map<std::string, std::string> treeOf(const std::string& folder,
                                                 const std::string& skipped) {
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string path = it->path().string();
    if (path == skipped) {
      it.disable_recursion_pending();
      continue;
    }
    struct stat status {};
    ::lstat(path.c_str(), &status);
    std::string description = std::to_string(status.st_mode);
    if (S_ISREG(status.st_mode)) {
      const auto snapshot = snapshotOf(rimvale::ItemPath(path));
      description += snapshot ? snapshot->sha256 + std::to_string(snapshot->modified.tv_nsec) : "";
    }
    tree[path] = description;
  }
  return tree;
}

// The names in `folder`, sorted; none when it is missing.
inline std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A launch control that records its calls as "loaded LABEL", "stop LABEL" and "start PLIST",
// with the jobs in `loaded` (label, plist) loaded; a start works as `starts` says.
struct RecordingLaunch {
  std::vector<std::pair<std::string, std::string>> loaded;
  bool starts = true;
  std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();

  LaunchControl control() const {
    return LaunchControl{
        .isLoaded =
            [loaded = loaded, calls = calls](const std::string& label,
                                             const rimvale::ItemPath& plist) {
              calls->push_back("loaded " + label);
              for (const auto& [job, path] : loaded)
                if (job == label && path == plist.string()) return true;
              return false;
            },
        .stop = [calls = calls](const std::string& label) { calls->push_back("stop " + label); },
        .start =
            [calls = calls, starts = starts](const rimvale::ItemPath& plist) {
              calls->push_back("start " + plist.string());
              return starts;
            }};
  }
};

// A stand-in for TarvikHelper that holds files of the Mac in the host folder `mac` by renaming
// them into `folder` (as <id>, with <id>.original naming their place), so its state survives
// the process. `hold` misbehaves as `holdAs` says: failing or "dying" (a `failed` reply, as the
// client gives when no answer comes) before or after it moved the file.
struct FakeHelper {
  enum class HoldAs { works, failsBefore, failsAfter, refuses, answersNoDigest };

  std::string folder;
  std::string mac;
  HoldAs holdAs = HoldAs::works;
  std::shared_ptr<std::vector<std::string>> verbs = std::make_shared<std::vector<std::string>>();

  Holding::Helper send() const {
    return [self = *this](const RootHelperRequest& request) { return self.answer(request); };
  }

  RootHelperReply answer(const RootHelperRequest& request) const {
    verbs->push_back(std::string(base::rawText(request.verb)));
    const RootHelperReply failed{.refusal = RootHelperRefusal::failed};
    switch (request.verb) {
      case RootHelperVerb::hold: {
        if (holdAs == HoldAs::failsBefore) return failed;
        if (holdAs == HoldAs::refuses)
          return RootHelperReply{.refusal = RootHelperRefusal::changed};
        const std::string path = mac + *request.path;
        const auto snapshot = snapshotOf(rimvale::ItemPath(path));
        writeText(rimvale::ItemPath(held(*request.id) + ".original"), path);
        if (::rename(path.c_str(), held(*request.id).c_str()) != 0) return failed;
        if (holdAs == HoldAs::failsAfter) return failed;
        if (holdAs == HoldAs::answersNoDigest) return RootHelperReply{};
        return RootHelperReply{.sha256 = snapshot->sha256};
      }
      case RootHelperVerb::putBack: {
        std::ifstream original(held(*request.id) + ".original");
        std::string path;
        if (!std::getline(original, path) || !fs::exists(held(*request.id)))
          return RootHelperReply{.refusal = RootHelperRefusal::notFound};
        if (::renameat2(AT_FDCWD, held(*request.id).c_str(), AT_FDCWD, path.c_str(),
                        RENAME_NOREPLACE) != 0)
          return RootHelperReply{.refusal = RootHelperRefusal::placeTaken};
        fs::remove(held(*request.id) + ".original");
        return RootHelperReply{};
      }
      case RootHelperVerb::erase:
        if (!fs::exists(held(*request.id)))
          return RootHelperReply{.refusal = RootHelperRefusal::notFound};
        fs::remove(held(*request.id));
        fs::remove(held(*request.id) + ".original");
        return RootHelperReply{};
      default:
        return RootHelperReply{};
    }
  }

  std::string held(const std::string& id) const { return folder + "/" + id; }
};

}  // namespace tarvik::testing

#endif  // TARVIK_MAC_ADAPTERS_TESTS_HOLDING_TEST_MAC_H_
