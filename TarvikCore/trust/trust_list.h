#ifndef TARVIK_TARVIKCORE_TRUST_TRUST_LIST_H_
#define TARVIK_TARVIKCORE_TRUST_TRUST_LIST_H_

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/startup/unopened_place.h"
#include "TarvikCore/trust/trust_key.h"
#include "TarvikCore/trust/trusted_item.h"
#include "base/bytes.h"
#include "base/date.h"
#include "base/enum_table.h"
#include "base/json.h"

namespace tarvik {

// The user's trusted items, kept sealed in "trusted.json": the list's JSON bytes travel with
// an HMAC-SHA256 under the trust key, so that a list changed or written outside the
// application is refused rather than trusted. It touches no file and no clock itself.
//
// The sealed file is the compact object {"list":<Base64 of the list's bytes>,"mac":<Base64
// of the code>}. The list's bytes are its JSON with every object's keys sorted, compact. The
// code covers those bytes exactly as stored, and opening never encodes them again.
struct TrustList {
  // Why a sealed list was not opened.
  enum class Refusal {
    unreadable,  // neither a sealed nor a plain list, or the sealed bytes are not a list
    unsigned_,   // a plain list without a seal
    changed,     // the code is not Base64, or not the code of the bytes under this key
  };

  // The sealed file's two fields.
  struct Sealed {
    base::Bytes list;  // the list's JSON bytes
    std::string mac;   // their HMAC-SHA256 under the key, in Base64

    friend bool operator==(const Sealed&, const Sealed&) = default;
  };

  std::vector<TrustedItem> items;  // in the order they were added

  // The first item with exactly this id; nothing when there is none.
  const TrustedItem* find(std::string_view id) const;

  // The bytes of the whole sealed file. Nothing when the list cannot be encoded faithfully (a
  // text that is not valid UTF-8) or the code cannot be computed: never bytes that would
  // replace a good file with a broken one.
  std::optional<base::Bytes> sealed(const TrustKey& key) const;

  // The list in a sealed file, or why it was refused. Tests, in order: the bytes as a sealed
  // file, else as a plain list (`unsigned`) or neither (`unreadable`); the code as Base64 and
  // as the code of the bytes under `key`, compared in constant time (`changed`); the bytes as
  // a list (`unreadable`). A refused file gives no items at all. An item whose id, or a file's
  // path or link, is no path that stays on the Mac (TarvikCore/records/stored_path.h) is left
  // out of an opened list, its id added to `setAside` when given.
  static std::variant<TrustList, Refusal> open(const base::Bytes& bytes, const TrustKey& key,
                                               std::vector<std::string>* setAside = nullptr);

  // The list after a look that found the items `present`, in the same order: an item found
  // loses its `goneSince`; an item missed keeps its `goneSince`, or takes `now`, and is dropped
  // once it has been gone more than `Trust::keepGone` (exactly that long keeps it). An item that
  // one of the places the look could not open `hides` stays as it was: the look cannot tell
  // whether it is gone.
  TrustList pruned(const std::set<std::string>& present, base::Date now,
                   const std::vector<UnopenedPlace>& unopened = {}) const;

  // The list with trust given before items of one place had ids of their own kept with its
  // item: an entry that no item's id names takes the id of the one item whose former id
  // (`StartupItem::placeID`) it is, has another id and the entry's name, unless an entry has
  // that id already. Every other entry stays as it is.
  TrustList keyedTo(const std::vector<StartupItem>& items) const;
  // The same for the items pointed to, which the caller keeps.
  TrustList keyedTo(const std::vector<const StartupItem*>& items) const;

  friend bool operator==(const TrustList&, const TrustList&) = default;
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::TrustList::Refusal> {
  using R = tarvik::TrustList::Refusal;
  static constexpr std::array entries{std::pair{R::unreadable, std::string_view("unreadable")},
                                      std::pair{R::unsigned_, std::string_view("unsigned")},
                                      std::pair{R::changed, std::string_view("changed")}};
};

// JSON form: {"items":[...]}; "items" is required, and one item that fails fails the list.
template <>
struct base::JsonCoding<tarvik::TrustList> {
  static Json encode(const tarvik::TrustList& list);
  static tarvik::TrustList decode(const Json& json);
};

// JSON form: "list" as Base64 text (text that is not strict Base64 fails) and "mac", both
// required.
template <>
struct base::JsonCoding<tarvik::TrustList::Sealed> {
  static Json encode(const tarvik::TrustList::Sealed& sealed);
  static tarvik::TrustList::Sealed decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_TRUST_TRUST_LIST_H_
