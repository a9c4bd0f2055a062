/*
 * Builds an Inventory from plain maps, lists and flags that a test fills in, with no real disk or
 * signature check behind it. A test sets the fixture's members first and calls inventory()
 * afterwards. Maps, sets and lists are copied into the result, while the file system, signatures,
 * traits and matcher go in as shared pointers, so later changes to those objects still reach it.
 * The free functions make signature facts, app identities and blank items for tests to use.
 */
#include "TarvikCore/tests/inventory_fixture.h"

#include <algorithm>

namespace tarvik::fixture {

SignatureFacts FakeSignatures::signature(const ItemPath& path) const {
  const auto found = facts.find(path);
  return found == facts.end() ? SignatureFacts::unsigned_ : found->second;
}

std::optional<std::vector<RuleHit>> FakeMatcher::match(std::span<const std::uint8_t> bytes) const {
  // No answer differs from an empty list, which means the bytes were looked at and no rule hit.
  if (!answers) return std::nullopt;
  const std::string text = base::rawText(bytes);
  std::vector<RuleHit> hits;
  // Hits follow the order of rules, one per entry however often its marker occurs.
  for (const auto& [marker, rule] : rules)
    if (text.find(marker) != std::string::npos) hits.push_back(RuleHit{.rule = rule});
  return hits;
}

SignatureFacts signedBy(std::optional<std::string> team, bool notarized) {
  return SignatureFacts{
      .state = SignatureFacts::State::signed_, .teamID = std::move(team), .notarized = notarized};
}

SignatureFacts appleSigned() {
  return SignatureFacts{
      .state = SignatureFacts::State::signed_, .signer = "Software Signing", .isApple = true};
}

SignatureFacts adHoc() { return SignatureFacts{.state = SignatureFacts::State::adHoc}; }

// The name is the bundle's file name without ".app": "Foo.app" gives "Foo" and the display name
// "Foo Display". As the two differ, a test can tell which one was used.
rimvale::AppIdentity app(std::string_view path, std::string bundleID, SignatureFacts signature,
                         std::vector<std::string> nestedIDs) {
  const ItemPath bundle(path);
  std::string name = bundle.name();
  if (name.ends_with(".app")) name.resize(name.size() - 4);
  return rimvale::AppIdentity{.path = bundle,
                              .bundleID = std::move(bundleID),
                              .name = name,
                              .displayName = name + " Display",
                              .signature = std::move(signature),
                              .nestedIDs = std::move(nestedIDs),
                              .helperTools = {},
                              .systemExtensions = {},
                              .source = rimvale::AppSource::other,
                              .architectures = {},
                              .ownedByRoot = false,
                              .modified = base::Date(0)};
}

StartupItem blankItem(StartupItem::Kind kind, std::string_view path) {
  return newItem(kind, ItemPath(path), base::Date(0));
}

std::vector<Reason::Kind> kindsOf(const StartupItem& item) {
  std::vector<Reason::Kind> kinds;
  for (const Reason& reason : item.facts) kinds.push_back(reason.kind);
  return kinds;
}

// The length is needed because the literal holds zero bytes; without it the string would end after
// the fifth byte.
const std::string kMachO("\xcf\xfa\xed\xfe\x07\x00\x00\x01", 8);

InventoryFixture::InventoryFixture()
    : roots(rimvale::Roots::fixture(ItemPath())),
      fs(std::make_shared<rimvale::MemoryFileSystem>(base::Date(700000000))) {
  fs->folder(roots.home.string());
}

Inventory InventoryFixture::inventory() const {
  // The lambdas below capture copies rather than the fixture, so the inventory stays valid after
  // the fixture is gone and ignores later edits to these maps.
  auto markMap = marks;
  auto provenanceMap = provenance;
  return Inventory{
      .roots = roots,
      .fs = fs,
      .signatures = signatures,
      .apps = std::make_shared<rimvale::InstalledApps>(apps, std::set<std::string>{}),
      .crontab = crontab,
      .crontabCut = crontabCut,
      .downloadedBy = [](const ItemPath&) { return std::optional<std::string>(); },
      .provenance = [provenanceMap](const ItemPath& path) -> std::optional<Provenance> {
        const auto found = provenanceMap.find(path);
        if (found == provenanceMap.end()) return std::nullopt;
        return found->second;
      },
      .marks = [markMap](const ItemPath& path) -> std::optional<DownloadMark> {
        const auto found = markMap.find(path);
        if (found == markMap.end()) return std::nullopt;
        return found->second;
      },
      .traits = traits,
      .matcher = matcher,
      .fullDiskAccess = fullDiskAccess,
      .user = rimvale::MemoryFileSystem::user(),
      .refused = [refusedSet = refused](const ItemPath& path) { return refusedSet.contains(path); },
      .crontabRefused = crontabRefused};
}

// Starts from the same default path that the constructor gives to the roots, so the result lies in
// the same tree.
ItemPath InventoryFixture::at(std::string_view below) const { return ItemPath().appending(below); }

}  // namespace tarvik::fixture
