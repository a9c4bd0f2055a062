/*
 * Collects installer receipts by running the package tool once for the list of packages and then
 * up to twice for each package that is kept. The information answer is parsed first and the file
 * list is asked for only when that succeeded. A package that fails either step is dropped without
 * ending the loop over the others.
 */
#include "rimvale-adapters/receipts/pkg_util.h"

#include <optional>

#include "base/plist.h"
#include "base/utf8.h"

namespace rimvale {
namespace {

// The output as UTF-8 (ill-formed sequences replaced), cut at line feeds, empty pieces dropped.
std::vector<std::string> lines(const base::Bytes& output) {
  const std::string text = base::repairUtf8(output);
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // The text "a\n\nb" gives "a" and "b": the empty piece at 2 is skipped, and after "b" the start
  // becomes 5, past the size of 4, which ends the loop. A carriage return is not removed.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::string textOr(const base::PlistDictionary& info, const std::string& key,
                   std::string fallback) {
  auto found = info.find(key);
  // A key that is missing and a value that is no string both give the fallback, so a wrongly typed
  // entry does not cost the receipt.
  if (found == info.end() || !found->second.string()) return fallback;
  return *found->second.string();
}

std::optional<Receipt> receiptOf(const PkgUtil::Run& run, const std::string& id,
                                 const ItemPath& receiptsFolder) {
  const std::optional<base::Bytes> infoBytes = run({"--pkg-info-plist", id});
  if (!infoBytes) return std::nullopt;
  const std::optional<base::PlistValue> parsed = base::parsePlist(*infoBytes);
  if (!parsed || !parsed->dictionary()) return std::nullopt;
  const std::optional<base::Bytes> files = run({"--files", id});
  if (!files) return std::nullopt;
  const base::PlistDictionary& info = *parsed->dictionary();
  // The prefix is the volume with the install location appended one part at a time. Empty parts
  // are skipped, so "/Library/Foo/" adds just "Library" and "Foo", and an empty location leaves
  // the volume alone.
  ItemPath prefix(textOr(info, "volume", "/"));
  const std::string location = textOr(info, "install-location", "");
  std::size_t start = 0;
  while (start <= location.size()) {
    std::size_t end = location.find('/', start);
    if (end == std::string::npos) end = location.size();
    if (end > start)
      prefix = prefix.appending(std::string_view(location).substr(start, end - start));
    start = end + 1;
  }
  return Receipt{.id = id,
                 .version = textOr(info, "pkg-version", ""),
                 .prefix = prefix,
                 .files = lines(*files),
                 .path = receiptsFolder.appending(id + ".plist")};
}

}  // namespace

std::vector<Receipt> PkgUtil::all(const Run& run, const ItemPath& receiptsFolder) {
  std::vector<Receipt> receipts;
  const std::optional<base::Bytes> packages = run({"--pkgs"});
  if (!packages) return receipts;
  for (const std::string& id : lines(*packages)) {
    // Skipping here, before receiptOf, saves the two runs of the tool for each such package.
    if (id.starts_with("com.apple.")) continue;
    if (std::optional<Receipt> receipt = receiptOf(run, id, receiptsFolder)) {
      receipts.push_back(std::move(*receipt));
    }
  }
  return receipts;
}

}  // namespace rimvale
