#include "RimvaleCore/bundles/bundle_icon.h"

namespace rimvale {
namespace {

// The file name "CFBundleIconFile" gives, or none when it is missing or names more than a file.
std::optional<std::string> iconFileName(const base::PlistDictionary& info) {
  const auto named = info.find("CFBundleIconFile");
  if (named == info.end() || named->second.string() == nullptr) return std::nullopt;
  std::string name = *named->second.string();
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    return std::nullopt;
  }
  if (name.find('.') == std::string::npos) name += ".icns";
  return name;
}

}  // namespace

BundleIcon readBundleIcon(const FileSystem& fs, const ItemPath& bundle, std::string_view known) {
  const ItemPath contents = bundle.appending("Contents");
  const auto info = fs.plist(contents.appending("Info.plist"));
  if (!info) return {};
  const auto name = iconFileName(*info);
  if (!name) return {};
  const ItemPath file = contents.appending("Resources").appending(*name);
  const auto node = fs.node(file);
  if (!node || node->kind != Node::Kind::file || node->special) return {};
  const auto keyOf = [&](const std::optional<std::string>& stamp) {
    return file.string() + "|" + stamp.value_or("");
  };
  // Without a stamp nothing tells the file unchanged, so it is read again.
  const auto stamp = fs.stamp(file);
  if (stamp && keyOf(stamp) == known) return {.key = std::string(known), .bytes = std::nullopt};
  if (node->bytes < 0 || static_cast<std::uint64_t>(node->bytes) > BundleIcon::kLimit) {
    return {.key = keyOf(stamp), .bytes = std::nullopt};
  }
  auto read = fs.stampedContents(file, BundleIcon::kLimit + 1);
  if (!read) return {};
  std::string key = keyOf(read->stamp ? read->stamp : fs.stamp(file));
  // The file grew past the limit since it was looked at.
  if (read->bytes.size() > BundleIcon::kLimit) return {.key = std::move(key), .bytes = {}};
  return {.key = std::move(key), .bytes = std::move(read->bytes)};
}

}  // namespace rimvale
