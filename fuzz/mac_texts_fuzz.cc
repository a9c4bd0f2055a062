// Feeds arbitrary bytes to the readers of short texts a Mac gives: each line as a crontab line,
// the whole as the output of "launchctl print", as a quarantine text and as the package tool's
// file information. Every text must be answered without a crash or a sanitizer report; a cron
// line's id must not depend on the blanks around it, and no two crontab items share an id.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/bundles/sidecar_signatures.h"
#include "RimvaleCore/files/memory_file_system.h"
#include "TarvikCore/attributes/download_attributes.h"
#include "TarvikCore/helper/launchctl_output.h"
#include "TarvikCore/startup/cron_lines.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/provenance.h"

namespace {

// A small Mac with one script a cron line may name, made once.
const tarvik::Inventory& smallMac() {
  static const tarvik::Inventory inventory = [] {
    auto fs = std::make_shared<rimvale::MemoryFileSystem>(base::Date(1000));
    fs->folder("/Users/fixture", 30, 0);
    fs->file("/Users/fixture/run.sh", "#!/bin/sh\necho hi\n", 10, 0);
    return tarvik::Inventory{
        .roots = rimvale::Roots::live("/Users/fixture", "/var/folders/zz/T", {}),
        .fs = fs,
        .signatures = std::make_shared<rimvale::SidecarSignatures>(fs),
        .apps = std::make_shared<rimvale::InstalledApps>(rimvale::InstalledApps::Apps{},
                                                         std::set<std::string>{})};
  }();
  return inventory;
}

// The small Mac with `crontab` as its user's crontab.
tarvik::Inventory withCrontab(std::string_view crontab) {
  tarvik::Inventory inventory = smallMac();
  std::string_view rest = crontab;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    inventory.crontab.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return inventory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tarvik::Inventory inventory = withCrontab(text);
  for (const std::string& line : inventory.crontab) {
    const auto item = tarvik::readCronLine(inventory, line);
    const auto padded = tarvik::readCronLine(inventory, " \t" + line + "\t ");
    if (item.has_value() != padded.has_value() || (item && item->id() != padded->id()))
      std::abort();
  }
  std::set<std::string> ids;
  for (const tarvik::StartupItem& item : tarvik::readCronItems(inventory).items) {
    if (!ids.insert(item.id()).second) std::abort();
  }
  tarvik::printNamesPlist(text, "/Library/LaunchDaemons/com.example.plist");
  tarvik::Provenance::download(text);
  tarvik::quarantineAgent(text);
  tarvik::DownloadMark::read(text, std::nullopt);
  tarvik::Provenance::receipt(text);
  return 0;
}
