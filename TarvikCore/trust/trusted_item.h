#ifndef TARVIK_TARVIKCORE_TRUST_TRUSTED_ITEM_H_
#define TARVIK_TARVIKCORE_TRUST_TRUSTED_ITEM_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/reasons/level.h"
#include "TarvikCore/reasons/reason.h"
#include "TarvikCore/startup/pin_file.h"
#include "base/date.h"
#include "base/json.h"

namespace tarvik {

// One file of a trusted item, pinned as it was when the user trusted the item.
struct PinnedFile {
  rimvale::ItemPath path;  // where the file was, after links were followed
  PinFile::Role role;
  std::int64_t bytes;  // the length hashed, which is the whole file; 0 when pinned by path only
  std::string sha256;  // 64 lower-case hex digits; empty when pinned by path only
  std::optional<rimvale::ItemPath> link{};  // the link the item names the file through
  std::optional<bool> byPathOnly{};  // true: only the file's presence is checked, not its content

  friend bool operator==(const PinnedFile&, const PinnedFile&) = default;
};

// A startup item the user trusted: what it looked like then, and its pinned files.
struct TrustedItem {
  std::string id;    // the startup item's id
  std::string name;  // its name when it was trusted
  base::Date trusted;
  Level level;                            // the judge's level, before trust was taken into account
  std::vector<Reason::Kind> reasons;      // the kinds of that verdict's reasons, in order
  std::vector<PinnedFile> files;          // in the order of the item's pin files
  bool movedFromIgnore;                   // it came over from the ignore list
  std::optional<base::Date> goneSince{};  // when a look first missed the item
  std::optional<std::string> interpreterSigner{};  // the signer of its script's interpreter

  friend bool operator==(const TrustedItem&, const TrustedItem&) = default;
};

}  // namespace tarvik

// All fields in order; the role and the kinds by their raw texts, lists with their length first.
template <>
struct std::hash<tarvik::PinnedFile> {
  std::size_t operator()(const tarvik::PinnedFile& file) const;
};
template <>
struct std::hash<tarvik::TrustedItem> {
  std::size_t operator()(const tarvik::TrustedItem& item) const;
};

// JSON form: every field under its own name, absent optionals left out and read as absent when
// missing or null; every other field is required, and an unknown role, level or kind fails.
template <>
struct base::JsonCoding<tarvik::PinnedFile> {
  static Json encode(const tarvik::PinnedFile& file);
  static tarvik::PinnedFile decode(const Json& json);
};
template <>
struct base::JsonCoding<tarvik::TrustedItem> {
  static Json encode(const tarvik::TrustedItem& item);
  static tarvik::TrustedItem decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_TRUST_TRUSTED_ITEM_H_
