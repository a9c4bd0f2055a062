#ifndef TARVIK_MAC_ADAPTERS_ACCESS_PRIVACY_FILES_H_
#define TARVIK_MAC_ADAPTERS_ACCESS_PRIVACY_FILES_H_

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "base/bytes.h"

namespace tarvik {

// Whether each store of privacy answers may be read, and if so its bytes.
struct PrivacyFiles {
  enum class File {
    macWide,   // Library/Application Support/com.apple.TCC/TCC.db of the Mac
    account,   // the same path below the user's home
    location,  // the location-services client list, private/var/db/locationd/clients.plist
  };
  static constexpr std::array kAllFiles{File::macWide, File::account, File::location};

  // The outcome of reading one store.
  struct Got {
    enum class Case {
      bytes,             // the file was read: `data`
      refused,           // it could not be opened or read, or it is larger than 16 MiB
      link,              // it is a symbolic link, which is never followed
      locked,            // it is not read on this macOS version
      noFullDiskAccess,  // the application lacks Full Disk Access, so nothing is read
      off,               // reading is switched off
    };
    Case state;
    base::Bytes data;

    friend bool operator==(const Got&, const Got&) = default;
  };

  // Reads one store's file: `bytes`, `link` or `refused`.
  using Open = std::function<Got(const rimvale::ItemPath&)>;

  // Reads one store; callable from any thread.
  std::function<Got(File)> get;

  // The largest store read: 16 MiB.
  static constexpr std::size_t kLargest = std::size_t{16} << 20;

  // The live reader. Each `get` answers `off` in a scripted run or while `on` answers false,
  // `noFullDiskAccess` while `fullDiskAccess` answers false, `locked` for the account's
  // database after macOS 26, and otherwise what `open` gives for the store's path. The fixed
  // paths lie below `macBase`, the account's below `home`.
  static PrivacyFiles live(std::function<bool()> on, std::function<bool()> fullDiskAccess,
                           int macOS, const rimvale::ItemPath& home, bool scripted, Open open,
                           const rimvale::ItemPath& macBase);

  // The live `open` over the Mac's file system: the bytes of a regular file of at most 16 MiB,
  // with the transactions of the write-ahead log beside it ("<name>-wal", a regular file of at
  // most 16 MiB) applied in memory (`withJournal`); `link` for a link, never read through;
  // `refused` otherwise, and for a log that cannot be read or would make the database larger.
  static Open read(std::shared_ptr<const rimvale::FileSystem> fs);
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_ACCESS_PRIVACY_FILES_H_
