// The stand-in of the package tool, from the Mac's receipts folder:
//
//   --file-info PATH   "volume: /", "path: " and the Mac path, then for each receipt whose bill
//                      of materials lists the path its "pkgid", "pkg-version" and
//                      "install-time" (seconds since 1970); 1 when no receipt lists it.
//
// PATH is a path of the Mac as the application's file system names it: on the demo Mac a host
// path inside the demo folder, which is matched against the receipts relative to that folder.
// It must be absolute, so that it is never read as an option.

#include "platform/mac_tools/mac_tool.h"
#include "platform/receipts/receipt_folder.h"

namespace platform::mac_tools {
namespace {

// The demo layout keeps its receipts where its fixture roots place them; a Mac keeps them
// below /private, where its /var leads.
std::string receiptsFolder(const MacFiles& mac) {
  return mac.isDemo() ? "var/db/receipts" : "private/var/db/receipts";
}

// The Mac path of `path` relative to the Mac's "/" (components joined by "/"); nothing when it
// is not absolute, lies outside the demo folder or holds "." or "..".
std::optional<std::string> macRelative(const MacFiles& mac, std::string_view path) {
  if (!mac.pathBase().empty()) {
    if (!path.starts_with(mac.pathBase())) return std::nullopt;
    path.remove_prefix(mac.pathBase().size());
    if (!path.empty() && !path.starts_with('/')) return std::nullopt;
    if (path.empty()) path = "/";
  }
  if (!path.starts_with('/')) return std::nullopt;
  std::string relative;
  while (!path.empty()) {
    const std::size_t end = path.find('/');
    const std::string_view piece = path.substr(0, end);
    if (piece == "." || piece == "..") return std::nullopt;
    if (!piece.empty()) {
      if (!relative.empty()) relative += '/';
      relative += piece;
    }
    path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
  }
  return relative;
}

bool listsPath(const ReceiptFolder& receipts, const ReceiptInfo& info,
               const std::string& relative) {
  const std::string location = ReceiptFolder::installLocation(info);
  if (!location.empty() && !relative.starts_with(location + "/")) return false;
  const auto files = receipts.files(info.identifier);
  if (!files) return false;
  for (const std::string& path : ReceiptFolder::installedPaths(info, *files))
    if (path == relative) return true;
  return false;
}

ToolAnswer fileInfo(const MacFiles& mac, const std::string& path) {
  const auto relative = macRelative(mac, path);
  if (!relative || relative->empty())
    return ToolAnswer::cannotTell("pkgutil", path + " is no file of this Mac");
  const ReceiptFolder receipts(mac.folder(), receiptsFolder(mac));
  std::string packages;
  for (const std::string& identifier : receipts.identifiers()) {
    const auto info = receipts.info(identifier);
    if (!info || info->identifier != identifier || !listsPath(receipts, *info, *relative)) continue;
    packages += "\npkgid: " + info->identifier + "\npkg-version: " + info->version + "\n";
    if (info->installTime) packages += "install-time: " + std::to_string(*info->installTime) + "\n";
  }
  if (packages.empty())
    return {.status = kCannotTell, .error = "No receipt for '" + path + "' found at '/'.\n"};
  return {.output = "volume: /\npath: /" + *relative + "\n" + packages};
}

}  // namespace

ToolAnswer pkgutil(const std::optional<MacFiles>& mac, const std::vector<std::string>& arguments) {
  if (arguments.size() != 2 || arguments[0] != "--file-info" || !arguments[1].starts_with('/'))
    return ToolAnswer::usage("pkgutil", "--file-info ABSOLUTE-PATH");
  if (!mac) return ToolAnswer::cannotTell("pkgutil", "no Mac folder was given");
  return fileInfo(*mac, arguments[1]);
}

}  // namespace platform::mac_tools
