#ifndef TARVIK_TARVIKCORE_TESTS_INVENTORY_FIXTURE_H_
#define TARVIK_TARVIKCORE_TESTS_INVENTORY_FIXTURE_H_

// A Mac in memory for the inventory's tests: a file system, signatures, apps, download marks,
// provenance, a marker trait reader and a matcher, all set per test.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/memory_file_system.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/testing/marker_traits.h"

namespace tarvik::fixture {

using rimvale::ItemPath;
using rimvale::SignatureFacts;

// Facts per path; every other path is unsigned.
class FakeSignatures final : public rimvale::SignatureReading {
 public:
  SignatureFacts signature(const ItemPath& path) const override;
  std::map<ItemPath, SignatureFacts> facts;
};

// One hit of `rule` for bytes that hold `marker`; nothing at all while `answers` is false.
class FakeMatcher final : public RuleMatcher {
 public:
  std::optional<std::vector<RuleHit>> match(std::span<const std::uint8_t> bytes) const override;
  std::vector<std::pair<std::string, std::string>> rules;  // (marker, rule)
  bool answers = true;
};

SignatureFacts signedBy(std::optional<std::string> team, bool notarized = true);
SignatureFacts appleSigned();
SignatureFacts adHoc();

// An app bundle's identity with the given signature.
rimvale::AppIdentity app(std::string_view path, std::string bundleID, SignatureFacts signature,
                         std::vector<std::string> nestedIDs = {});

// A blank item of `kind` at `path`, as the readers make it before reading its program.
StartupItem blankItem(StartupItem::Kind kind, std::string_view path);

// The kinds of the item's reasons, in order.
std::vector<Reason::Kind> kindsOf(const StartupItem& item);

// A fake 64-bit Mach-O header.
extern const std::string kMachO;

class InventoryFixture {
 public:
  // The Mac at its own paths: the roots of the fixture layout below "/".
  InventoryFixture();

  // The inventory of the current state.
  Inventory inventory() const;

  // Convenience: the Mac path of a file given without its leading "/".
  ItemPath at(std::string_view below) const;

  rimvale::Roots roots;
  std::shared_ptr<rimvale::MemoryFileSystem> fs;
  std::shared_ptr<FakeSignatures> signatures = std::make_shared<FakeSignatures>();
  std::vector<rimvale::AppIdentity> apps;
  std::vector<std::string> crontab;
  std::optional<ItemPath> crontabCut;
  std::map<ItemPath, DownloadMark> marks;
  std::map<ItemPath, Provenance> provenance;
  std::shared_ptr<MarkerTraits> traits;  // absent unless a test sets one
  std::shared_ptr<FakeMatcher> matcher;  // absent unless a test sets one
  bool fullDiskAccess = false;
  std::set<ItemPath> refused;  // what the Mac refuses this reader
  std::optional<ItemPath> crontabRefused;
};

}  // namespace tarvik::fixture

#endif  // TARVIK_TARVIKCORE_TESTS_INVENTORY_FIXTURE_H_
