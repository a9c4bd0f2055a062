/*
 * Answers what extended attributes a file has, as the bytes a Mac would store. For a mounted Mac
 * the question goes straight to the volume. For a demo Mac the file's JSON sidecar is read,
 * directly or through the memo of one look, the named value is looked up in it, and that value is
 * turned into its stored form and held against the asker's limit. Whatever fails on the way ends
 * as a missing attribute, not as an error.
 */
#include "mac-adapters/mac/mac_attributes.h"

#include "TarvikCore/attributes/sidecar.h"
#include "base/plist.h"
#include "platform/extended_attribute.h"

namespace tarvik {
namespace {

// The bytes a Mac stores for a sidecar's value of an attribute, when it stores a value of that
// kind.
std::optional<base::Bytes> storedBytes(const base::Json& value) {
  if (value.is_string()) return base::bytesOf(value.get<std::string>());
  if (value.is_number()) return lastUsedDateBytes(value.get<double>());
  if (!value.is_array()) return std::nullopt;
  base::PlistArray texts;
  for (const base::Json& item : value) {
    // One item that is no text voids the whole list: ["a", 1] gives nothing, not a list of "a"
    // alone.
    if (!item.is_string()) return std::nullopt;
    texts.emplace_back(item.get<std::string>());
  }
  const std::optional<std::string> plist = base::xmlPlist(texts);
  if (!plist) return std::nullopt;
  return base::bytesOf(*plist);
}

// The stored bytes of a sidecar's value, when they hold at most `limit`.
std::optional<base::Bytes> storedForm(const base::Json& value, std::size_t limit) {
  std::optional<base::Bytes> bytes = storedBytes(value);
  // The limit counts the stored bytes, for a list those of its whole XML text. A longer value is
  // refused, never cut: with a limit of 4, "abcd" is given and "abcde" is not.
  if (!bytes || bytes->size() > limit) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<base::Bytes> MountedAttributes::attribute(const rimvale::ItemPath& path,
                                                        std::string_view name,
                                                        std::size_t limit) const {
  const std::optional<std::string> relative = disk_->relativeOf(path);
  if (!relative) return std::nullopt;
  return platform::macAttribute(disk_->folder(), *relative, name, limit);
}

std::shared_ptr<const SidecarAttributes> SidecarAttributes::forOneLook(
    std::shared_ptr<const rimvale::FileSystem> fs) {
  auto attributes = std::make_shared<SidecarAttributes>(std::move(fs));
  // The memo is set before the object is handed out as const and does not change afterwards, so
  // threads may test the pointer without a lock.
  attributes->memo_ = std::make_unique<const SidecarMemo>();
  return attributes;
}

std::optional<base::Json> SidecarAttributes::readValues(const rimvale::ItemPath& path) const {
  // The sidecar first: most files have none, and then the file itself need not be looked at.
  std::optional<base::Json> values = fs_->json(sidecarFileOf(path, kSidecarAttributesFile));
  if (!values || !values->is_object()) return std::nullopt;
  const auto node = fs_->lentNode(path);
  if (!node || node->isLink()) return std::nullopt;
  return values;
}

// Without a memo the result owns the values just read. With one it borrows them from the memo, so
// it must not outlive this object.
rimvale::Lent<base::Json> SidecarAttributes::valuesOf(const rimvale::ItemPath& path) const {
  if (!memo_) return rimvale::Lent<base::Json>(readValues(path));
  const base::Json* values = memo_->valuesOf(path, [&] { return readValues(path); });
  return values ? rimvale::Lent<base::Json>::borrowing(*values) : rimvale::Lent<base::Json>();
}

std::optional<base::Bytes> SidecarAttributes::attribute(const rimvale::ItemPath& path,
                                                        std::string_view name,
                                                        std::size_t limit) const {
  const auto values = valuesOf(path);
  if (!values) return std::nullopt;
  const auto found = values->find(name);
  if (found == values->end()) return std::nullopt;
  return storedForm(*found, limit);
}

std::vector<std::optional<base::Bytes>> SidecarAttributes::attributes(
    const rimvale::ItemPath& path, std::span<const AskedAttribute> asked) const {
  // One slot for each question, in the order asked: when only the second of two names is in the
  // sidecar, the first slot stays empty and the second is filled.
  std::vector<std::optional<base::Bytes>> stored(asked.size());
  const auto values = valuesOf(path);
  if (!values) return stored;
  for (std::size_t i = 0; i < asked.size(); ++i)
    if (const auto found = values->find(asked[i].name); found != values->end())
      stored[i] = storedForm(*found, asked[i].limit);
  return stored;
}

}  // namespace tarvik
