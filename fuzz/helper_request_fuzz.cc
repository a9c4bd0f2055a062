// Feeds arbitrary bytes to the decoder of the removal helper's requests, as the helper's
// service receives them, and every request that decodes to the helper's policy over a small
// Mac in memory, with and without the root-parent check. A request or reply that decodes must
// come back unchanged from its wire form.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/removal/helper_policy.h"
#include "RimvaleCore/removal/helper_reply.h"
#include "RimvaleCore/removal/helper_request.h"

namespace {

using rimvale::HelperPolicy;
using rimvale::HelperReply;
using rimvale::HelperRequest;
using rimvale::MemoryFileSystem;
using rimvale::Roots;

std::shared_ptr<MemoryFileSystem> makeMac() {
  auto fs = std::make_shared<MemoryFileSystem>(base::Date(1000));
  for (const char* folder : {"/Library", "/Library/Caches", "/Library/LaunchDaemons",
                             "/Library/Extensions", "/Users/user/Library/Caches"}) {
    fs->folder(folder, 30, 0);
  }
  fs->file("/Library/Caches/com.example.editor", "data", 10, 0);
  fs->file("/Library/Caches/com.example.editor.d/com.example.editor.x", "data", 10, 0);
  fs->plistFile("/Library/LaunchDaemons/com.example.editor.helper.plist",
                {{"Label", "com.example.editor.helper"}}, 10);
  fs->plistFile("/Library/Extensions/Driver.kext/Contents/Info.plist",
                {{"CFBundleIdentifier", "com.example.editor.driver"}}, 10);
  fs->link("/Library/Caches/com.example.editor.link", "/Library/Caches/com.example.editor");
  fs->file("/System/Library/Extensions/x.kext", "data", 10, 0);
  return fs;
}

const MemoryFileSystem& mac() {
  static const std::shared_ptr<MemoryFileSystem> fs = makeMac();
  return *fs;
}

const HelperPolicy& policy(bool rootParents) {
  static const HelperPolicy loose(Roots::live("/Users/user", "/var/folders/zz/T", {}), false);
  static const HelperPolicy strict(loose.roots(), true);
  return rootParents ? strict : loose;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view wire(reinterpret_cast<const char*>(data), size);
  if (const auto request = HelperRequest::fromWire(wire)) {
    if (HelperRequest::fromWire(request->toWire()) != request) std::abort();
    policy(false).check(*request, mac());
    policy(true).check(*request, mac());
  }
  if (const auto reply = HelperReply::fromWire(wire)) {
    if (HelperReply::fromWire(reply->toWire()) != reply) std::abort();
  }
  return 0;
}
