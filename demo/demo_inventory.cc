#include "demo/demo_inventory.h"

#include <set>
#include <utility>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/bundles/bundle_reader.h"
#include "RimvaleCore/files/cached_file_system.h"
#include "RimvaleCore/files/read_caching_file_system.h"
#include "RimvaleCore/files/roots.h"
#include "TarvikCore/startup/cron_lines.h"
#include "demo/demo_mac.h"

namespace tarvik::demo {
namespace {

using rimvale::ItemPath;
using rimvale::SignatureFacts;

constexpr std::string_view kQuarantine = "com.apple.quarantine";
constexpr std::string_view kWhereFroms = "com.apple.metadata:kMDItemWhereFroms";

bool hasFacts(const SignatureFacts& facts) { return !(facts == SignatureFacts::unsigned_); }

// The attributes of a file, read once for all the names asked for.
class Attributes {
 public:
  Attributes(const rimvale::FileSystem& fs, const ItemPath& file)
      : json_(fs.json(sidecarOf(file).appending(kAttributesFile))) {}

  std::optional<std::string> operator[](std::string_view name) const {
    if (!json_ || !json_->is_object()) return std::nullopt;
    const auto found = json_->find(std::string(name));
    if (found == json_->end()) return std::nullopt;
    if (found->is_string()) return found->get<std::string>();
    if (found->is_array())
      for (const auto& value : *found)
        if (value.is_string() && !value.get<std::string>().empty()) return value.get<std::string>();
    return std::nullopt;
  }

 private:
  std::optional<base::Json> json_;
};

std::optional<std::string_view> viewOf(const std::optional<std::string>& text) {
  return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

std::optional<DownloadMark> markOf(const rimvale::FileSystem& fs, const ItemPath& path) {
  const Attributes attributes(fs, path);
  const auto quarantine = attributes[kQuarantine];
  const auto whereFrom = attributes[kWhereFroms];
  return DownloadMark::read(viewOf(quarantine), viewOf(whereFrom));
}

std::optional<Provenance> provenanceOf(const rimvale::FileSystem& fs, const ItemPath& path) {
  const auto quarantine = Attributes(fs, path)[kQuarantine];
  const auto download = quarantine ? Provenance::download(*quarantine) : std::nullopt;
  if (!download) return std::nullopt;
  const Provenance provenance{.app = download->app, .downloaded = download->date};
  if (provenance.isEmpty()) return std::nullopt;
  return provenance;
}

}  // namespace

SignatureFacts DemoSignatures::signature(const ItemPath& path) const {
  if (const SignatureFacts own = sidecars_.signature(path); hasFacts(own)) return own;
  if (const SignatureFacts file = sidecars_.signature(sidecarOf(path)); hasFacts(file)) return file;
  for (ItemPath bundle = path.parent(); !bundle.isRoot(); bundle = bundle.parent()) {
    if (!path.isInside(bundle.appending("Contents"))) continue;
    if (const SignatureFacts facts = sidecars_.signature(bundle); hasFacts(facts)) return facts;
  }
  return SignatureFacts::unsigned_;
}

std::optional<std::string> attributeOf(const rimvale::FileSystem& fs, const ItemPath& file,
                                       std::string_view name) {
  return Attributes(fs, file)[name];
}

Inventory demoMacInventory(const ItemPath& base, std::shared_ptr<const rimvale::FileSystem> disk,
                           std::shared_ptr<const TraitReading> traits,
                           std::shared_ptr<const RuleMatcher> matcher) {
  const std::shared_ptr<const rimvale::FileSystem> fs =
      std::make_shared<rimvale::ReadCachingFileSystem>(
          std::make_shared<rimvale::CachedFileSystem>(std::move(disk)));
  const rimvale::Roots roots = rimvale::Roots::fixture(base);
  const auto signatures = std::make_shared<DemoSignatures>(fs);
  const rimvale::BundleReader reader{.fs = fs, .signatures = signatures, .roots = roots};
  return Inventory{.roots = roots,
                   .fs = fs,
                   .signatures = signatures,
                   .apps = std::make_shared<rimvale::InstalledApps>(
                       rimvale::InstalledApps::scan(roots, *fs, reader, std::set<std::string>{})),
                   .crontab = crontabOf(*fs, roots),
                   .downloadedBy = [fs](const ItemPath& path) -> std::optional<std::string> {
                     const auto mark = markOf(*fs, path);
                     return mark ? mark->app : std::nullopt;
                   },
                   .provenance = [fs](const ItemPath& path) { return provenanceOf(*fs, path); },
                   .marks = [fs](const ItemPath& path) { return markOf(*fs, path); },
                   .traits = std::move(traits),
                   .matcher = std::move(matcher)};
}

}  // namespace tarvik::demo
