#ifndef TARVIK_CRANDLEKIT_UTILITIES_TRASH_MOVE_H_
#define TARVIK_CRANDLEKIT_UTILITIES_TRASH_MOVE_H_

// Takes an item out of the user's way without deleting it, and puts it back: into the system
// Trash when the item's volume has one, or into a given folder on the same volume. Moves are
// renames that never replace anything; a move that would have to copy across volumes is
// refused. Paths are host paths.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace crandle {

class TrashMove {
 public:
  TrashMove() = delete;

  // Why a move was refused.
  struct Failure : std::exception {
    enum class Kind { failed, noTrash, otherVolume, occupied };
    Kind kind = Kind::failed;
    std::int32_t error = 0;  // the errno of `failed`

    Failure(Kind kind_, std::int32_t error_ = 0) : kind(kind_), error(error_) {}
    const char* what() const noexcept override { return "trash move refused"; }
    friend bool operator==(const Failure& a, const Failure& b) {
      return a.kind == b.kind && a.error == b.error;
    }
  };

  // What the moves do to files; the live form is the host's.
  struct Files {
    // Whether the item's volume is read-only; nothing when it cannot be told.
    std::function<std::optional<bool>(const std::string& path)> readOnly;
    // 0, or the errno of the no-replace rename.
    std::function<int(const std::string& from, const std::string& to)> rename;

    static Files live();
  };

  using Exists = std::function<bool(const std::string& path)>;

  // Whether anything is at `path`, a dangling link included.
  static bool lexists(const std::string& path);
  // Whether the item (its link, not followed) and the folder (followed) share a device.
  static bool sameVolume(const std::string& item, const std::string& folder);
  // Whether the item's volume is writable and has a usable Trash.
  static bool hasSystemTrash(const std::string& item, const Files& files = Files::live());

  // Moves the item into the system Trash (its trashinfo written first, which reserves the
  // name); returns its new path. Throws Failure.
  static std::string toSystemTrash(const std::string& item, const Files& files = Files::live());
  // Moves the item into `folder` under a free name; returns its new path. Throws Failure.
  static std::string toFolder(const std::string& item, const std::string& folder,
                              const Files& files = Files::live());
  // Moves the item back to `place`, re-creating its folders. Throws Failure (`occupied` when
  // anything lies at `place`).
  static void putBack(const std::string& item, const std::string& place,
                      const Files& files = Files::live());

  // The first free "<folder>/<name>", then "<base> n.<ext>" for n from 2 (only the last
  // extension is split off).
  static std::string freeName(const std::string& name, const std::string& folder,
                              const Exists& exists);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_UTILITIES_TRASH_MOVE_H_
