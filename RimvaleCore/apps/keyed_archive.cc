/*
 * Decodes a property list written by NSKeyedArchiver into plain property-list values. Such an
 * archive keeps its objects in one flat list and links them by index. `decode` checks the outer
 * frame and passes the root reference to a `Decoder`, whose `referenced` follows the link and
 * comes back to itself through `instance` and `listAt` for the objects inside. A failure anywhere
 * on the way makes the whole result nothing. The budgets of values and bytes are shared by the
 * entire walk, so a `Decoder` serves one decoding.
 */
#include "RimvaleCore/apps/keyed_archive.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"

namespace rimvale::KeyedArchive {
namespace {

using base::PlistArray;
using base::PlistDictionary;
using base::PlistValue;

// What an object is decoded as; the mutable and immutable classes share a kind, and a uuid comes
// out as text.
enum class Kind { dictionary, array, string, data, uuid };

// The classes that are decoded, by the name the archive gives them.
const std::map<std::string, Kind, std::less<>> kAllowedClasses{
    {"NSDictionary", Kind::dictionary},
    {"NSMutableDictionary", Kind::dictionary},
    {"NSArray", Kind::array},
    {"NSMutableArray", Kind::array},
    {"NSString", Kind::string},
    {"NSMutableString", Kind::string},
    {"NSData", Kind::data},
    {"NSMutableData", Kind::data},
    {"NSUUID", Kind::uuid}};

// The pointer leads into the dictionary and is valid only as long as that is; null when the key is
// absent.
const PlistValue* valueAt(const PlistDictionary& dictionary, std::string_view key) {
  const auto found = dictionary.find(std::string(key));
  return found == dictionary.end() ? nullptr : &found->second;
}

// The object index a reference names: a dictionary holding only "CF$UID" and a whole number.
std::optional<std::size_t> referenceIn(const PlistValue& value) {
  const PlistDictionary* dictionary = value.dictionary();
  if (dictionary == nullptr || dictionary->size() != 1) return std::nullopt;
  const PlistValue* uid = valueAt(*dictionary, "CF$UID");
  const auto index = uid != nullptr ? uid->unsignedInteger() : std::nullopt;
  // Keeps the cast below from cutting the number short where `std::size_t` is narrower.
  if (!index || *index > SIZE_MAX) return std::nullopt;
  return static_cast<std::size_t>(*index);
}

class Decoder {
 public:
  Decoder(const PlistArray& objects, std::size_t mostValues)
      : objects_(objects), onPath_(objects.size()), valuesLeft_(mostValues) {}

  // The object a reference names; nothing for $null and for anything not allowed.
  std::optional<PlistValue> referenced(const PlistValue& reference, std::size_t depth) {
    const auto index = referenceIn(reference);
    // Nothing here also ends the list being read in `listAt`, so a null inside an array or
    // dictionary fails the whole archive.
    if (!index || *index == 0 || *index >= objects_.size()) return std::nullopt;
    if (valuesLeft_ == 0) return std::nullopt;
    // Paid for each reference, not each object. Twenty arrays that each name the next one twice
    // would otherwise unfold into 1,048,576 copies of what the last one names.
    --valuesLeft_;
    const PlistValue& object = objects_[*index];
    if (object.string() != nullptr || object.data() != nullptr) return charged(object);
    if (object.boolean() || object.integer() || object.unsignedInteger() || object.real())
      return object;
    const PlistDictionary* fields = object.dictionary();
    // An object met again while it is still being decoded contains itself and would never end; the
    // depth limit bounds the recursion for long chains without a loop.
    if (fields == nullptr || onPath_[*index] || depth > base::kPlistMaxDepth) return std::nullopt;
    onPath_[*index] = true;
    auto decoded = instance(*fields, depth);
    // Cleared again so that the same object may appear in several places, as long as it is not
    // inside itself.
    onPath_[*index] = false;
    return decoded;
  }

 private:
  // A copy of a text or data, when its bytes fit in what is left of the budget.
  std::optional<PlistValue> charged(const PlistValue& leaf) {
    // The leaf must be a text or data, as the callers check: without a text, the data is read
    // unasked.
    const std::size_t size = leaf.string() ? leaf.string()->size() : leaf.data()->size();
    // Compared before subtracting, since the unsigned remainder would wrap around to a huge
    // budget.
    if (size > bytesLeft_) return std::nullopt;
    bytesLeft_ -= size;
    return leaf;
  }

  // The class description is read straight from the list, so it costs no budget or depth. Only its
  // "$classname" counts: a subclass under a name of its own is refused, whatever it derives from.
  std::optional<Kind> classOf(const PlistDictionary& fields) const {
    const PlistValue* reference = valueAt(fields, "$class");
    const auto index = reference != nullptr ? referenceIn(*reference) : std::nullopt;
    if (!index || *index >= objects_.size()) return std::nullopt;
    const PlistDictionary* description = objects_[*index].dictionary();
    const PlistValue* name = description ? valueAt(*description, "$classname") : nullptr;
    if (name == nullptr || name->string() == nullptr) return std::nullopt;
    const auto found = kAllowedClasses.find(*name->string());
    if (found == kAllowedClasses.end()) return std::nullopt;
    return found->second;
  }

  std::optional<PlistValue> instance(const PlistDictionary& fields, std::size_t depth) {
    const auto kind = classOf(fields);
    if (!kind) return std::nullopt;
    switch (*kind) {
      case Kind::dictionary:
        return dictionary(fields, depth);
      case Kind::array:
        return array(fields, depth);
      case Kind::string: {
        const PlistValue* text = valueAt(fields, "NS.string");
        if (text == nullptr || text->string() == nullptr) return std::nullopt;
        return charged(*text);
      }
      case Kind::data: {
        const PlistValue* data = valueAt(fields, "NS.data");
        if (data == nullptr || data->data() == nullptr) return std::nullopt;
        return charged(*data);
      }
      case Kind::uuid: {
        const PlistValue* bytes = valueAt(fields, "NS.uuidbytes");
        // The copy below does not check the room in the fixed-size array, so the length is settled
        // here.
        if (bytes == nullptr || bytes->data() == nullptr || bytes->data()->size() != 16)
          return std::nullopt;
        base::UUID::Bytes uuid;
        std::copy(bytes->data()->begin(), bytes->data()->end(), uuid.begin());
        // The budget is charged for the text handed back, not for the 16 stored bytes.
        return charged(PlistValue(base::UUID(uuid).text()));
      }
    }
    return std::nullopt;
  }

  // The objects a list of references names, in order.
  std::optional<PlistArray> listAt(const PlistDictionary& fields, std::string_view key,
                                   std::size_t depth) {
    const PlistValue* list = valueAt(fields, key);
    if (list == nullptr || list->array() == nullptr) return std::nullopt;
    PlistArray values;
    values.reserve(list->array()->size());
    for (const PlistValue& reference : *list->array()) {
      auto value = referenced(reference, depth + 1);
      // One bad element drops the whole list; skipping it would shift a dictionary's values
      // against its keys.
      if (!value) return std::nullopt;
      values.push_back(std::move(*value));
    }
    return values;
  }

  std::optional<PlistValue> array(const PlistDictionary& fields, std::size_t depth) {
    auto values = listAt(fields, "NS.objects", depth);
    if (!values) return std::nullopt;
    return PlistValue(std::move(*values));
  }

  std::optional<PlistValue> dictionary(const PlistDictionary& fields, std::size_t depth) {
    // Keys and values draw on the same budget: a dictionary of three texts under three keys takes
    // seven values, itself included.
    auto keys = listAt(fields, "NS.keys", depth);
    auto values = keys ? listAt(fields, "NS.objects", depth) : std::nullopt;
    // Equal lengths let the loop use one index for both lists.
    if (!values || values->size() != keys->size()) return std::nullopt;
    PlistDictionary result;
    for (std::size_t i = 0; i < keys->size(); ++i) {
      const std::string* key = (*keys)[i].string();
      if (key == nullptr) return std::nullopt;
      // When a key occurs twice, the later value replaces the earlier one.
      result.insert_or_assign(*key, std::move((*values)[i]));
    }
    return PlistValue(std::move(result));
  }

  // Not a copy: the parsed archive must outlive the decoder.
  const PlistArray& objects_;
  std::vector<bool> onPath_;  // objects being decoded on the way from the root
  std::size_t valuesLeft_;
  std::size_t bytesLeft_ = kMostBytes;
};

}  // namespace

std::optional<base::PlistValue> decode(const base::Bytes& bytes, std::size_t mostValues) {
  // Everything below points into this value, so it has to live until the decoding is done; the
  // result holds copies.
  const auto plist = base::parsePlist(bytes);
  const PlistDictionary* archive = plist ? plist->dictionary() : nullptr;
  if (archive == nullptr) return std::nullopt;
  const PlistValue* archiver = valueAt(*archive, "$archiver");
  if (archiver == nullptr || archiver->string() == nullptr ||
      *archiver->string() != "NSKeyedArchiver")
    return std::nullopt;
  const PlistValue* objects = valueAt(*archive, "$objects");
  const PlistValue* top = valueAt(*archive, "$top");
  if (objects == nullptr || objects->array() == nullptr || top == nullptr ||
      top->dictionary() == nullptr)
    return std::nullopt;
  const PlistValue* root = valueAt(*top->dictionary(), "root");
  if (root == nullptr) return std::nullopt;
  // The root is at depth 1 and takes one value itself, so a limit of 0 gives nothing.
  return Decoder(*objects->array(), mostValues).referenced(*root, 1);
}

}  // namespace rimvale::KeyedArchive
