/*
 * Reads, lists and removes installer receipts, each a ".plist" and a ".bom" that share an
 * identifier in one folder reached through a RootedFolder. The methods that take an identifier
 * check it with `isPlainName` before `at` builds a path from it, so an identifier cannot add a
 * step to the path. `info` and `files` read the two halves independently, so one can succeed where
 * the other gives nothing. `installedPaths` then joins the prefix from the first to the paths from
 * the second.
 */
#include "platform/receipts/receipt_folder.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/plist.h"
#include "platform/entry_writes.h"
#include "platform/folder_entries.h"
#include "platform/receipts/bill_of_materials.h"

namespace platform {
namespace {

constexpr std::string_view kPlistExtension = ".plist";
constexpr std::size_t kReceiptPlistLimit = 1024 * 1024;

// A missing key and a value that is not text both give "", so callers need only one test for
// emptiness.
std::string receiptText(const base::PlistDictionary& info, std::string_view key) {
  const auto found = info.find(key);
  if (found == info.end() || found->second.string() == nullptr) return {};
  return *found->second.string();
}

std::optional<std::int64_t> receiptUnixSeconds(const base::PlistDictionary& info,
                                               std::string_view key) {
  const auto found = info.find(key);
  if (found == info.end() || !found->second.date()) return std::nullopt;
  // Rounds towards the earlier second, also before 1970: -0.5 becomes -1, where the cast alone
  // would give 0.
  const double seconds = std::floor(found->second.date()->unixSeconds());
  // A binary list's date is any double: one that no 64-bit count of seconds holds is no date.
  if (!(seconds >= -0x1p63 && seconds < 0x1p63)) return std::nullopt;
  return static_cast<std::int64_t>(seconds);
}

// The install location as components joined by "/", without "." or empty ones.
std::string cleanInstallPrefix(std::string_view prefix) {
  std::string clean;
  while (!prefix.empty()) {
    // For "/./Applications//Foo/" the pieces are "", ".", "Applications", "" and "Foo", which
    // leaves "Applications/Foo".
    const std::size_t end = prefix.find('/');
    const std::string_view piece = prefix.substr(0, end);
    if (!piece.empty() && piece != ".") {
      if (!clean.empty()) clean += '/';
      clean += piece;
    }
    // The last piece has no "/" after it: npos + 1 would wrap to 0, remove nothing and keep the
    // loop running forever.
    prefix.remove_prefix(end == std::string_view::npos ? prefix.size() : end + 1);
  }
  return clean;
}

}  // namespace

ReceiptFolder ReceiptFolder::ofMac(RootedFolder mac, bool demoLayout) {
  return ReceiptFolder(std::move(mac), demoLayout ? "var/db/receipts" : "private/var/db/receipts");
}

ReceiptFolder ReceiptFolder::keepingItsFolder() const {
  // The folder that holds the receipts' folder, and that folder.
  constexpr std::size_t kFolders = 2;
  return ReceiptFolder(mac_.keepingFolders(kFolders, NamesReading::onSecondRequest), relative_);
}

bool ReceiptFolder::isPlainName(std::string_view identifier) {
  return !identifier.empty() && identifier != "." && identifier != ".." &&
         identifier.find('/') == std::string_view::npos &&
         identifier.find('\0') == std::string_view::npos;
}

std::vector<std::string> ReceiptFolder::identifiers() const {
  const UniqueFd folder = mac_.openFolder(relative_);
  // A folder that cannot be opened gives the same empty list as one without receipts.
  if (!folder) return {};
  std::vector<std::string> names;
  for (const ListedEntry& entry : listFolder(folder.get())) {
    // The size test drops a file named just ".plist", whose identifier would be empty; "a.plist"
    // gives "a".
    if (entry.name.size() <= kPlistExtension.size() || !entry.name.ends_with(kPlistExtension))
      continue;
    names.push_back(entry.name.substr(0, entry.name.size() - kPlistExtension.size()));
  }
  // ReceiptIndex::read relies on this order, both for its answers and for which receipts it leaves
  // out once a bound is passed.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<ReceiptInfo> ReceiptFolder::info(std::string_view identifier) const {
  if (!isPlainName(identifier)) return std::nullopt;
  const auto bytes = mac_.readFile(at(identifier, ".plist"), kReceiptPlistLimit);
  const auto plist = bytes ? base::parsePlist(*bytes) : std::nullopt;
  // Points into `plist`, which has to outlive the reads below.
  const auto* info = plist ? plist->dictionary() : nullptr;
  if (info == nullptr) return std::nullopt;
  ReceiptInfo receipt{.identifier = receiptText(*info, "PackageIdentifier"),
                      .version = receiptText(*info, "PackageVersion"),
                      .installTime = receiptUnixSeconds(*info, "InstallDate"),
                      .installPrefix = receiptText(*info, "InstallPrefixPath")};
  // `receiptText` gives "" for a missing or non-text value, so this one test covers those as well
  // as an empty identifier.
  if (receipt.identifier.empty()) return std::nullopt;
  return receipt;
}

std::optional<std::vector<std::string>> ReceiptFolder::files(std::string_view identifier) const {
  if (!isPlainName(identifier)) return std::nullopt;
  const auto bytes = mac_.readFile(at(identifier, ".bom"), kBomFileLimit);
  if (!bytes) return std::nullopt;
  return billOfMaterialsPaths(*bytes);
}

std::string ReceiptFolder::installLocation(const ReceiptInfo& info) {
  return cleanInstallPrefix(info.installPrefix);
}

std::vector<std::string> ReceiptFolder::installedPaths(const ReceiptInfo& info,
                                                       std::vector<std::string> files) {
  const std::string prefix = installLocation(info);
  // Without a prefix the paths are already relative to the Mac's "/", and joining would give them
  // a leading "/".
  if (prefix.empty()) return files;
  for (std::string& file : files) {
    std::string path;
    path.reserve(prefix.size() + 1 + file.size());
    path.append(prefix).append("/").append(file);
    file = std::move(path);
  }
  return files;
}

bool ReceiptFolder::forget(std::string_view identifier) const {
  if (!isPlainName(identifier)) return false;
  const auto receipt = mac_.slot(at(identifier, ".plist"));
  // The property list goes first because `identifiers` finds receipts by it: once it is gone the
  // receipt is no longer listed, even if its bill stays behind. When this removal fails, the bill
  // is not touched.
  if (!receipt || unlinkAt(*receipt) != 0) return false;
  // Best effort: the receipt itself is gone.
  if (const auto bill = mac_.slot(at(identifier, ".bom"))) unlinkAt(*bill).ignore();
  return true;
}

std::string ReceiptFolder::at(std::string_view identifier, std::string_view extension) const {
  return relative_ + "/" + std::string(identifier) + std::string(extension);
}

}  // namespace platform
