#ifndef TARVIK_TARVIKCORE_STARTUP_TRAITS_H_
#define TARVIK_TARVIKCORE_STARTUP_TRAITS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TarvikCore/reasons/reason.h"
#include "base/bytes.h"
#include "base/json.h"

namespace tarvik {

// One telling trait found in a script.
struct TraitHit {
  Reason::Kind kind;
  std::int64_t line;  // 1-based line where it was found
  std::string text;   // that line, trimmed and cut as ScriptReader::line gives it

  // All three fields; the text by canonical equivalence.
  friend bool operator==(const TraitHit& a, const TraitHit& b);
};

// Finds the traits of a file's bytes. Implementations may be called from several threads.
class TraitReading {
 public:
  virtual ~TraitReading() = default;

  // Each trait the reader knows, at most once, at its first occurrence. Nothing when the file
  // could not be examined; an empty list means it was examined and has none of the traits.
  virtual std::optional<std::vector<TraitHit>> traits(const base::Bytes& bytes) const = 0;
};

// One rule of the rule pack that matched one of a startup item's files.
struct FileRuleHit {
  std::string rule;  // the rule's name
  std::string file;  // the path of the file that matched

  // Both fields, by canonical equivalence.
  friend bool operator==(const FileRuleHit& a, const FileRuleHit& b);
};

}  // namespace tarvik

template <>
struct std::hash<tarvik::TraitHit> {
  std::size_t operator()(const tarvik::TraitHit& hit) const;
};

template <>
struct std::hash<tarvik::FileRuleHit> {
  std::size_t operator()(const tarvik::FileRuleHit& hit) const;
};

// JSON form: "kind", "line", "text", all required; an unknown kind fails.
template <>
struct base::JsonCoding<tarvik::TraitHit> {
  static Json encode(const tarvik::TraitHit& hit);
  static tarvik::TraitHit decode(const Json& json);
};

// JSON form: "rule", "file", both required.
template <>
struct base::JsonCoding<tarvik::FileRuleHit> {
  static Json encode(const tarvik::FileRuleHit& hit);
  static tarvik::FileRuleHit decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_STARTUP_TRAITS_H_
