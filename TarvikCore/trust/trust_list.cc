/*
 * Seals the trusted items into bytes, opens such bytes again, and keeps the entries in step with
 * the items a look finds. Sealing encodes the list, computes a code over those bytes and wraps
 * both in an outer JSON object. Opening runs the other way and checks the code over the stored
 * bytes before it parses them. The upkeep methods return a new list and leave the one they are
 * called on as it was, so their result must be used.
 */
#include "TarvikCore/trust/trust_list.h"

#include <algorithm>
#include <stdexcept>

#include "TarvikCore/records/stored_path.h"
#include "TarvikCore/trust/trust.h"
#include "base/base64.h"
#include "base/hmac.h"
#include "base/secrets.h"

namespace tarvik {
namespace {

// Sealing and opening both take the code from here, so they agree on what it covers. Both callers
// catch std::runtime_error around the call and give no bytes or a refusal.
base::Bytes codeOf(const base::Bytes& bytes, const TrustKey& key) {
  return base::hmacSha256(key.bytes(), bytes);
}

// The id of a stored item that names a path leaving the Mac: its id itself, or a pinned file's
// path or link. Nothing for an item that stays, or one not shaped as an item, which is left to
// its decoding.
std::optional<std::string> idLeavingTheMac(const base::Json& item) {
  if (!item.is_object()) return std::nullopt;
  const auto id = item.find("id");
  // An item without a text id is kept rather than set aside, so that decoding meets it and fails
  // the whole list.
  if (id == item.end() || !id->is_string()) return std::nullopt;
  const auto files = item.find("files");
  const bool filesStay =
      files == item.end() || !files->is_array() ||
      std::ranges::all_of(*files, [](const base::Json& file) {
        // Both texts must stay: a file whose path is on the Mac still makes its item leave when
        // its link does not stay.
        return !file.is_object() || (staysOnTheMac(file, "path") && staysOnTheMac(file, "link"));
      });
  if (staysOnTheMac(item, "id") && filesStay) return std::nullopt;
  return id->get<std::string>();
}

// The items of a list's JSON that leave the Mac, taken out; their ids, in order.
std::vector<std::string> takeOutLeaving(base::Json& list) {
  std::vector<std::string> ids;
  if (!list.is_object()) return ids;
  const auto items = list.find("items");
  if (items == list.end() || !items->is_array()) return ids;
  base::Json kept = base::Json::array();
  // Moving the items out leaves the old array full of emptied values until `kept` replaces it.
  // With items a, b and c of which b leaves, the list ends as a, c and the ids as b.
  for (base::Json& item : *items) {
    if (auto id = idLeavingTheMac(item)) {
      ids.push_back(std::move(*id));
    } else {
      kept.push_back(std::move(item));
    }
  }
  *items = std::move(kept);
  return ids;
}

}  // namespace

// The pointer leads into `items`, so it holds only until that vector changes or the list goes
// away.
const TrustedItem* TrustList::find(std::string_view id) const {
  for (const TrustedItem& item : items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

std::optional<base::Bytes> TrustList::sealed(const TrustKey& key) const {
  try {
    // These bytes are made once and used twice, under the code and in the envelope; encoding again
    // for either could let the two differ.
    const base::Bytes inner = base::bytesOf(base::sortedCompactJson(base::toJson(*this)));
    const Sealed envelope{.list = inner, .mac = base::base64(codeOf(inner, key))};
    return base::bytesOf(base::sortedCompactJson(base::toJson(envelope)));
  } catch (const base::DecodeError&) {
    return std::nullopt;
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

std::variant<TrustList, TrustList::Refusal> TrustList::open(const base::Bytes& bytes,
                                                            const TrustKey& key,
                                                            std::vector<std::string>* setAside) {
  const std::string text = base::rawText(bytes);
  const auto envelope = base::parseJsonAs<Sealed>(text);
  // The plain reading only picks the refusal: {"items":[]} gives `unsigned_`, {"items":5} gives
  // `unreadable`.
  if (!envelope)
    return base::parseJsonAs<TrustList>(text) ? Refusal::unsigned_ : Refusal::unreadable;
  const auto mac = base::fromBase64(envelope->mac);
  if (!mac) return Refusal::changed;
  try {
    if (!base::constantTimeEqual(*mac, codeOf(envelope->list, key))) return Refusal::changed;
  } catch (const std::runtime_error&) {
    // A code that cannot be computed counts as a mismatch, so the list stays closed.
    return Refusal::changed;
  }
  // Parsed to untyped JSON first, because items can be taken out only before the typed decoding.
  auto json = base::parseJson(base::rawText(envelope->list));
  if (!json) return Refusal::unreadable;
  std::vector<std::string> leaving = takeOutLeaving(*json);
  try {
    TrustList list = base::fromJson<TrustList>(*json);
    // The ids are appended after what the caller already holds, and only once decoding has
    // succeeded, so a refused file leaves `setAside` untouched.
    if (setAside) setAside->insert(setAside->end(), leaving.begin(), leaving.end());
    return list;
  } catch (const base::DecodeError&) {
    return Refusal::unreadable;
  }
}

TrustList TrustList::pruned(const std::set<std::string>& present, base::Date now,
                            const std::vector<UnopenedPlace>& unopened) const {
  TrustList kept;
  for (TrustedItem item : items) {
    const auto hidden = [&](const UnopenedPlace& place) { return place.hides(item.id); };
    // This test comes first, so an item in a place that could not be opened keeps its `goneSince`
    // even when `present` names it.
    if (std::ranges::any_of(unopened, hidden)) {
      // Neither found nor missed: its countdown neither starts nor ends.
    } else if (present.contains(item.id)) {
      item.goneSince.reset();
    } else {
      // The first miss sets the start to `now`, an age of zero, so the item is kept. Missed at
      // second 1000 and again at 1600, it still counts from 1000 and is 600 seconds gone.
      item.goneSince = item.goneSince.value_or(now);
      if (now.secondsSince(*item.goneSince) > Trust::keepGone) continue;
    }
    kept.items.push_back(std::move(item));
  }
  return kept;
}

TrustList TrustList::keyedTo(const std::vector<StartupItem>& present) const {
  std::vector<const StartupItem*> pointed;
  pointed.reserve(present.size());
  for (const StartupItem& item : present) pointed.push_back(&item);
  return keyedTo(pointed);
}

// Each pointer is followed without a test, so none may be null.
TrustList TrustList::keyedTo(const std::vector<const StartupItem*>& present) const {
  std::set<std::string> ids;
  for (const StartupItem* item : present) ids.insert(item->id());
  std::set<std::string> trustedIDs;
  for (const TrustedItem& item : items) trustedIDs.insert(item.id);
  TrustList keyed = *this;
  for (TrustedItem& trusted : keyed.items) {
    if (ids.contains(trusted.id)) continue;
    std::vector<const StartupItem*> heirs;
    for (const StartupItem* item : present)
      if (item->placeID() == trusted.id && item->id() != trusted.id && item->name() == trusted.name)
        heirs.push_back(item);
    // Two heirs leave it open which one was trusted, so the entry stays. The insert claims the id:
    // if entries "P" and "P" both have "P1" as their one heir, the first takes it and the second
    // keeps "P".
    if (heirs.size() != 1 || !trustedIDs.insert(heirs.front()->id()).second) continue;
    trusted.id = heirs.front()->id();
  }
  return keyed;
}

}  // namespace tarvik

using tarvik::TrustList;

base::Json base::JsonCoding<TrustList>::encode(const TrustList& list) {
  return JsonObjectWriter().field("items", list.items).take();
}

TrustList base::JsonCoding<TrustList>::decode(const Json& json) {
  return TrustList{.items =
                       JsonObjectReader(json).required<std::vector<tarvik::TrustedItem>>("items")};
}

base::Json base::JsonCoding<TrustList::Sealed>::encode(const TrustList::Sealed& sealed) {
  return JsonObjectWriter().field("list", base64(sealed.list)).field("mac", sealed.mac).take();
}

TrustList::Sealed base::JsonCoding<TrustList::Sealed>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  const std::string text = reader.required<std::string>("list");
  auto list = fromBase64(text);
  // Text that is not Base64 fails here, while `mac` stays text until `TrustList::open` decodes it;
  // that is why a bad code there is `changed`.
  if (!list) throw DecodeError("not Base64", "list");
  return TrustList::Sealed{.list = std::move(*list), .mac = reader.required<std::string>("mac")};
}
