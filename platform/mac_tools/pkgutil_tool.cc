// The stand-in of the package tool, from the Mac's receipts folder:
//
//   --file-info PATH        "volume: /", "path: " and the Mac path, then for each receipt whose
//                           bill of materials lists the path its "pkgid", "pkg-version" and
//                           "install-time" (seconds since 1970); 1 when no receipt lists it.
//   --pkgs                  the identifiers of the receipts, in name order, one to a line.
//   --pkg-info-plist ID     an XML property list: "pkgid", "pkg-version", "volume" (the Mac's
//                           "/" as the application's file system names it), "install-location"
//                           and, when known, "install-time"; 1 when the receipt cannot be read
//                           or its install location climbs out of the Mac with "..".
//   --files ID              the paths of the receipt's bill of materials, relative to its
//                           install location, in the bill's order, one to a line; 1 when the
//                           bill cannot be read.
//   --forget ID             removes the receipt's property list and bill of materials from the
//                           receipts folder; 1, with nothing removed, when there is no receipt.
//
// PATH is a path of the Mac as the application's file system names it: on the demo Mac a host
// path inside the demo folder, which is matched against the receipts relative to that folder.
// It must be absolute, so that it is never read as an option. ID must be one plain name, so
// nothing outside the receipts folder is ever read.

#include "base/plist.h"
#include "platform/mac_tools/mac_tool.h"
#include "platform/receipts/receipt_folder.h"
#include "platform/receipts/receipt_index.h"

namespace platform::mac_tools {
namespace {

ReceiptFolder receiptsOf(const MacFiles& mac) {
  return ReceiptFolder::ofMac(mac.folder(), mac.isDemo());
}

// The Mac path of `path` relative to the Mac's "/" (components joined by "/"); nothing when it
// is not absolute or holds "." or "..".
std::optional<std::string> macRelative(std::string_view path) {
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

ToolAnswer noReceipt(const std::string& identifier) {
  return {.status = kCannotTell, .error = "No receipt for '" + identifier + "' found at '/'.\n"};
}

ToolAnswer fileInfo(const MacFiles& mac, const std::string& path) {
  const auto relative = macRelative(path);
  if (!relative || relative->empty())
    return ToolAnswer::cannotTell("pkgutil", path + " is no file of this Mac");
  const ReceiptIndex index = ReceiptIndex::read(receiptsOf(mac));
  // Receipts past the index's bound are not read: a path only they list has no receipt here.
  const std::string leftOut =
      index.leftOut() == 0 ? std::string()
                           : "pkgutil: " + std::to_string(index.leftOut()) +
                                 " receipts were not read: the receipts folder is too large.\n";
  auto text = index.fileInfo(*relative);
  if (!text) {
    ToolAnswer none = noReceipt(path);
    none.error = leftOut + none.error;
    return none;
  }
  return {.output = std::move(*text), .error = leftOut};
}

// The texts one to a line. A text that holds a line feed cannot be told apart from two in the
// answer, so it is left out.
std::string lineEach(const std::vector<std::string>& texts) {
  std::string lines;
  for (const std::string& text : texts)
    if (text.find('\n') == std::string::npos) lines += text + "\n";
  return lines;
}

ToolAnswer packages(const MacFiles& mac) {
  return {.output = lineEach(receiptsOf(mac).identifiers())};
}

// Whether the install location climbs out of the Mac's "/" with a ".." component.
bool climbsOut(const ReceiptInfo& info) {
  const std::string location = "/" + ReceiptFolder::installLocation(info) + "/";
  return location.find("/../") != std::string::npos;
}

ToolAnswer packageInfo(const MacFiles& mac, const std::string& identifier) {
  const auto info = receiptsOf(mac).info(identifier);
  if (!info || climbsOut(*info)) return noReceipt(identifier);
  base::PlistDictionary answer{{"pkgid", info->identifier},
                               {"pkg-version", info->version},
                               {"volume", "/"},
                               {"install-location", info->installPrefix}};
  if (info->installTime) answer.emplace("install-time", *info->installTime);
  auto xml = base::xmlPlist(answer);
  if (!xml) return ToolAnswer::cannotTell("pkgutil", "the receipt of " + identifier);
  return {.output = std::move(*xml)};
}

ToolAnswer packageFiles(const MacFiles& mac, const std::string& identifier) {
  const auto files = receiptsOf(mac).files(identifier);
  if (!files) return noReceipt(identifier);
  return {.output = lineEach(*files)};
}

ToolAnswer forget(const MacFiles& mac, const std::string& identifier) {
  if (!receiptsOf(mac).forget(identifier)) return noReceipt(identifier);
  return {.output = "Forgot package '" + identifier + "' on '/'.\n"};
}

ToolAnswer answerFor(const MacFiles& mac, const std::vector<std::string>& arguments) {
  if (arguments[0] == "--pkgs") return packages(mac);
  if (arguments[0] == "--file-info") return fileInfo(mac, arguments[1]);
  if (!ReceiptFolder::isPlainName(arguments[1])) return noReceipt(arguments[1]);
  if (arguments[0] == "--pkg-info-plist") return packageInfo(mac, arguments[1]);
  if (arguments[0] == "--forget") return forget(mac, arguments[1]);
  return packageFiles(mac, arguments[1]);
}

bool isCall(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1) return arguments[0] == "--pkgs";
  if (arguments.size() != 2) return false;
  if (arguments[0] == "--file-info") return arguments[1].starts_with('/');
  return arguments[0] == "--pkg-info-plist" || arguments[0] == "--files" ||
         arguments[0] == "--forget";
}

}  // namespace

ToolAnswer pkgutil(const std::optional<MacFiles>& mac, const std::vector<std::string>& arguments) {
  if (!isCall(arguments))
    return ToolAnswer::usage(
        "pkgutil",
        "--file-info ABSOLUTE-PATH | --pkgs | --pkg-info-plist ID | --files ID | --forget ID");
  if (!mac) return ToolAnswer::cannotTell("pkgutil", "no Mac folder was given");
  return answerFor(*mac, arguments);
}

}  // namespace platform::mac_tools
