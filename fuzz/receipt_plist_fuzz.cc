// Feeds arbitrary bytes to the reader of installer receipts as a receipt's property list in a
// Mac's receipts folder, and what it reads to the placing of the receipt's files. Every list
// must be answered without a crash or a sanitizer report; an install location is relative to
// the Mac's "/" and holds no empty or "." component (".." is left for the callers to refuse).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/receipts/receipt_folder.h"
#include "platform/rooted_folder.h"
#include "platform/testing/scratch_tree.h"

namespace {

// A Mac folder of the fuzzer's own with an empty receipts folder, made once and removed when
// the fuzzer ends.
const std::filesystem::path& receiptsFolder() {
  static const platform::testing::ScratchTree mac("receipt-fuzz");
  static const std::filesystem::path folder = [] {
    mac.folder("var/db/receipts");
    return std::filesystem::path(mac.path());
  }();
  return folder;
}

bool isCleanRelative(const std::string& path) {
  const std::string wrapped = "/" + path + "/";
  return path.empty() ||
         (wrapped.find("//") == std::string::npos && wrapped.find("/./") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(receiptsFolder() / "var/db/receipts/com.example.pkg.plist", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const auto mac = platform::RootedFolder::open(receiptsFolder(), platform::Resolution::beneath);
  if (!mac) std::abort();
  const platform::ReceiptFolder receipts(*mac, "var/db/receipts");
  const std::optional<platform::ReceiptInfo> info = receipts.info("com.example.pkg");
  if (!info) return 0;
  const std::string location = platform::ReceiptFolder::installLocation(*info);
  if (!isCleanRelative(location)) std::abort();
  const std::vector<std::string> files{"Applications/Lantern VPN.app", "usr/local/bin/x"};
  for (const std::string& path : platform::ReceiptFolder::installedPaths(*info, files)) {
    if (!isCleanRelative(path)) std::abort();
  }
  return 0;
}
