/*
 * Supplies the bytes of a privacy store, or the reason there are none. live() builds a `get` that
 * checks the conditions for reading, picks the path and passes it to `open`; read() builds such an
 * `open` over a file system. The write-ahead log is merged in memory, so whoever takes the bytes
 * needs no second file.
 */
#include "mac-adapters/access/privacy_files.h"

#include <utility>
#include <vector>

#include "mac-adapters/access/wal_journal.h"

namespace tarvik {
namespace {

using Parts = std::vector<std::string>;
using Got = PrivacyFiles::Got;

const Parts& privacyDatabaseParts() {
  static const Parts parts{"Library", "Application Support", "com.apple.TCC", "TCC.db"};
  return parts;
}

}  // namespace

PrivacyFiles PrivacyFiles::live(std::function<bool()> on, std::function<bool()> fullDiskAccess,
                                int macOS, const rimvale::ItemPath& home, bool scripted, Open open,
                                const rimvale::ItemPath& macBase) {
  return PrivacyFiles{.get = [on = std::move(on), fullDiskAccess = std::move(fullDiskAccess), macOS,
                              home, scripted, open = std::move(open), macBase](File file) -> Got {
    // The order decides which reason is reported, and a scripted run returns without calling
    // either callback. Both callbacks are asked again on every get, so a changed setting takes
    // effect at the next read.
    if (scripted || !on()) return {.state = Got::Case::off, .data = {}};
    if (!fullDiskAccess()) return {.state = Got::Case::noFullDiskAccess, .data = {}};
    rimvale::ItemPath path;
    switch (file) {
      case File::macWide:
        path = macBase.appending(privacyDatabaseParts());
        break;
      case File::account:
        // On 26 the account's database is opened; on 27 it is reported as locked without being
        // touched, while the other two stores are still read.
        if (macOS > 26) return {.state = Got::Case::locked, .data = {}};
        path = home.appending(privacyDatabaseParts());
        break;
      case File::location:
        path = macBase.appending(Parts{"private", "var", "db", "locationd", "clients.plist"});
        break;
    }
    return open(path);
  }};
}

PrivacyFiles::Open PrivacyFiles::read(std::shared_ptr<const rimvale::FileSystem> fs) {
  return [fs = std::move(fs)](const rimvale::ItemPath& path) -> Got {
    // A link is reported as such before any content is read through it.
    if (const auto node = fs->node(path); node && node->isLink())
      return {.state = Got::Case::link, .data = {}};
    // Asking for one byte past the limit shows whether the file is too large: exactly kLargest
    // bytes pass, and kLargest + 1 are refused.
    std::optional<base::Bytes> bytes = fs->contents(path, kLargest + 1);
    if (!bytes || bytes->size() > kLargest) return {.state = Got::Case::refused, .data = {}};
    // What SQLite would read: the database with its write-ahead log, applied in memory.
    const rimvale::ItemPath journal(path.string() + "-wal");
    // With no journal, or one that is not a plain file, the database is used as it stands.
    if (const auto node = fs->node(journal); node && node->kind == rimvale::Node::Kind::file) {
      const std::optional<base::Bytes> wal = fs->contents(journal, kLargest + 1);
      // A journal that exists but cannot be read whole refuses the store, because the database
      // alone could lack the newest changes.
      if (!wal || wal->size() > kLargest) return {.state = Got::Case::refused, .data = {}};
      bytes = withJournal(*bytes, *wal, kLargest);
      if (!bytes) return {.state = Got::Case::refused, .data = {}};
    }
    return {.state = Got::Case::bytes, .data = std::move(*bytes)};
  };
}

}  // namespace tarvik
