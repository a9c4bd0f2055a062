#ifndef TARVIK_TARVIKCORE_STARTUP_PIN_FILE_H_
#define TARVIK_TARVIKCORE_STARTUP_PIN_FILE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "RimvaleCore/files/item_path.h"
#include "base/enum_table.h"
#include "base/json.h"

namespace tarvik {

// One file to pin when the user trusts a startup item, so that a later change to it is noticed.
struct PinFile {
  // The part the file plays for the item.
  enum class Role {
    plist,        // the item's own file: its property list, or the file of the hook or cron line
    program,      // the program it runs
    script,       // the script it runs, when its program is a script
    handOver,     // a file its script hands over to
    interpreter,  // the interpreter that runs its script
  };

  // The largest file that is pinned by its content: 256 MiB. A larger one is pinned by its
  // path alone.
  static constexpr std::int64_t kContentLimit = 268'435'456;

  rimvale::ItemPath path;  // the file, after symbolic links were followed
  Role role;
  std::optional<rimvale::ItemPath> link{};  // the path as named, when it is a link to `path`
  bool byPathOnly = false;                  // lies where it is not read, so only its path is pinned

  friend bool operator==(const PinFile&, const PinFile&) = default;
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::PinFile::Role> {
  using Role = tarvik::PinFile::Role;
  static constexpr std::array entries{
      std::pair{Role::plist, std::string_view("plist")},
      std::pair{Role::program, std::string_view("program")},
      std::pair{Role::script, std::string_view("script")},
      std::pair{Role::handOver, std::string_view("handOver")},
      std::pair{Role::interpreter, std::string_view("interpreter")}};
};

// The role by its raw text, the link with a presence flag.
template <>
struct std::hash<tarvik::PinFile> {
  std::size_t operator()(const tarvik::PinFile& file) const;
};

// JSON form: "path", "role", "link" (left out when absent), "byPathOnly". All but "link" are
// required; an unknown role fails.
template <>
struct base::JsonCoding<tarvik::PinFile> {
  static Json encode(const tarvik::PinFile& file);
  static tarvik::PinFile decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_STARTUP_PIN_FILE_H_
