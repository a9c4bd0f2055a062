#ifndef TARVIK_TARVIKCORE_STARTUP_SCRIPT_FACTS_H_
#define TARVIK_TARVIKCORE_STARTUP_SCRIPT_FACTS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "base/enum_table.h"
#include "base/json.h"

namespace tarvik {

// One script file that was read for a startup item, with the shape of its text.
struct ReadFile {
  rimvale::ItemPath path;
  std::int64_t lines;    // 0 for a compiled script or a file that is not text
  std::int64_t longest;  // characters of its longest line; 0 likewise

  friend bool operator==(const ReadFile&, const ReadFile&) = default;
};

// What reading a startup item's scripts found.
struct ScriptFacts {
  // How far the script's interpreter can be trusted.
  enum class Interpreter {
    apple,      // in the sealed system, or signed by Apple
    developer,  // signed by an identified developer and notarized
    builtHere,  // signed ad hoc inside Homebrew or a language version manager's folder
    unknown,    // anything else
  };

  Interpreter interpreter;
  std::optional<std::string> interpreterName;  // the interpreter's file name, or its given name
  std::vector<ReadFile> files;  // in the order read: the item's own script, then its hand-overs
  bool complete;                // every script followed was read, with traits and rules answered

  // All four fields; the name by canonical equivalence.
  friend bool operator==(const ScriptFacts& a, const ScriptFacts& b);
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::ScriptFacts::Interpreter> {
  using I = tarvik::ScriptFacts::Interpreter;
  static constexpr std::array entries{std::pair{I::apple, std::string_view("apple")},
                                      std::pair{I::developer, std::string_view("developer")},
                                      std::pair{I::builtHere, std::string_view("builtHere")},
                                      std::pair{I::unknown, std::string_view("unknown")}};
};

template <>
struct std::hash<tarvik::ReadFile> {
  std::size_t operator()(const tarvik::ReadFile& file) const;
};

// The interpreter by its raw text, the name with a presence flag.
template <>
struct std::hash<tarvik::ScriptFacts> {
  std::size_t operator()(const tarvik::ScriptFacts& facts) const;
};

// JSON form: "path", "lines", "longest", all required.
template <>
struct base::JsonCoding<tarvik::ReadFile> {
  static Json encode(const tarvik::ReadFile& file);
  static tarvik::ReadFile decode(const Json& json);
};

// JSON form: "interpreter", "interpreterName" (left out when absent), "files", "complete".
// An unknown interpreter fails.
template <>
struct base::JsonCoding<tarvik::ScriptFacts> {
  static Json encode(const tarvik::ScriptFacts& facts);
  static tarvik::ScriptFacts decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_STARTUP_SCRIPT_FACTS_H_
