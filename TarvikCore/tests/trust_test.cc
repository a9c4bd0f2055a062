// Pinning startup entries, trusting several at once, moving ignored items over, and checking
// trusted items against the disk.

#include "TarvikCore/trust/trust.h"

#include <gtest/gtest.h>

#include "RimvaleCore/files/memory_file_system.h"
#include "TarvikCore/tests/startup_item_maker.h"
#include "base/digest.h"
#include "base/json.h"

namespace tarvik {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// PinState and outside the unnamed one below. The kind prints as a number.
void PrintTo(const PinState& state, std::ostream* out) {
  *out << "kind " << static_cast<int>(state.kind);
  // Only the file of a change is printed, not its date, so two states that differ by date alone
  // look the same in a failure message.
  if (state.change) *out << " at " << state.change->file;
}

namespace {

using K = Reason::Kind;
using rimvale::ItemPath;
using rimvale::MemoryFileSystem;
using Role = PinFile::Role;

const base::Date kNow(760'000'000);
const std::string kPlist = "/Users/u/Library/LaunchAgents/me.sync.plist";
const std::string kScript = "/Users/u/bin/sync.sh";
const std::string kShell = "/bin/sh";

// The same verdict goes in as both the shown and the worked one, so these tests can't tell which
// of the two a pin is taken from. The two default reasons are what the pinning test expects back
// as kinds.
StartupEntry entryOf(StartupItem item, Level level = Level::plainScript,
                     std::vector<Reason> reasons = {{.kind = K::noOwner}, {.kind = K::madeHere}}) {
  const Verdict worked{.level = level, .reasons = std::move(reasons)};
  return StartupEntry{.item = std::move(item),
                      .verdict = worked,
                      .worked = worked,
                      .ignored = false,
                      .trust = std::nullopt,
                      .pinState = std::nullopt};
}

class TrustTest : public ::testing::Test {
 protected:
  TrustTest() : fs(kNow) {
    fs.file(kPlist, "<plist/>", 3);
    fs.file(kScript, "echo hi\n", 3);
    fs.file(kShell, "shell", 300);
    // The target is relative and counts from the link's own folder, so it leads to
    // /Users/u/bin/sync.sh, which is kScript.
    fs.link("/Users/u/bin/run", "sync.sh", 3);
  }

  // A plain script whose pin files are its property list, its script reached through a link,
  // and its interpreter.
  StartupItem script(std::string path = kPlist) const {
    // The path is also the first pin file below. An item made for another path can be pinned only
    // once a property list lies there.
    StartupItem item = testing::plainScript(path, kScript);
    item.interpreterPath = ItemPath(kShell);
    item.interpreterSigner = "Software Signing";
    // The order matters: tests reach the script as index 1 and the interpreter as index 2, and a
    // file they add becomes index 3.
    item.pinFiles = {
        PinFile{.path = ItemPath(path), .role = Role::plist},
        PinFile{
            .path = ItemPath(kScript), .role = Role::script, .link = ItemPath("/Users/u/bin/run")},
        PinFile{.path = ItemPath(kShell), .role = Role::interpreter}};
    return item;
  }

  // A refused pin fails the expectation and hands back an empty item, so the test goes on without
  // reading an empty optional.
  TrustedItem pinned(const StartupItem& item) const {
    auto made = Trust::pin(entryOf(item), fs, kNow, false);
    EXPECT_TRUE(made.has_value());
    return made.value_or(TrustedItem{});
  }

  // Checks a list of one trusted item against one present item. The lookup throws if no state was
  // given for the trusted id.
  PinState stateOf(const TrustedItem& trusted, const StartupItem& now) const {
    return Trust::states(TrustList{.items = {trusted}}, {now}, fs).at(trusted.id);
  }

  // The date is read when this is called, so call it after the file was changed. A path with
  // nothing at it gives a change without a date.
  PinState changedAt(const std::string& path) const {
    const auto node = fs.node(ItemPath(path));
    return PinState::changed(ItemPath(path), node ? std::optional(node->modified) : std::nullopt);
  }

  MemoryFileSystem fs;
};

TEST_F(TrustTest, PinningRecordsTheWorkedVerdictAndEveryFileBySizeAndDigest) {
  StartupItem item = script();
  // Nothing is laid at this path, yet pinning succeeds: a path-only file is recorded with 0 bytes
  // and an empty digest.
  item.pinFiles.push_back(PinFile{.path = ItemPath("/Users/u/Library/Mobile Documents/x.sh"),
                                  .role = Role::handOver,
                                  .byPathOnly = true});
  const auto trusted = Trust::pin(entryOf(item), fs, kNow, true);
  ASSERT_TRUE(trusted.has_value());
  EXPECT_EQ(trusted->id, kPlist);
  EXPECT_EQ(trusted->name, item.name());
  EXPECT_EQ(trusted->trusted, kNow);
  EXPECT_EQ(trusted->level, Level::plainScript);
  EXPECT_EQ(trusted->reasons, (std::vector{K::noOwner, K::madeHere}));
  EXPECT_TRUE(trusted->movedFromIgnore);
  EXPECT_EQ(trusted->goneSince, std::nullopt);
  EXPECT_EQ(trusted->interpreterSigner, "Software Signing");
  ASSERT_EQ(trusted->files.size(), 4u);
  // "echo hi" and its line break make 8 bytes. The pin keeps the script's real path and the link
  // it was reached through side by side.
  EXPECT_EQ(trusted->files[1], (PinnedFile{.path = ItemPath(kScript),
                                           .role = Role::script,
                                           .bytes = 8,
                                           .sha256 = base::sha256Hex("echo hi\n"),
                                           .link = ItemPath("/Users/u/bin/run")}));
  EXPECT_EQ(trusted->files[3], (PinnedFile{.path = item.pinFiles[3].path,
                                           .role = Role::handOver,
                                           .bytes = 0,
                                           .sha256 = "",
                                           .byPathOnly = true}));

  StartupItem bare = script();
  // An item with nothing to pin is still accepted. Only its later state tells that there is
  // nothing to compare.
  bare.pinFiles = {};
  const TrustedItem empty = pinned(bare);
  EXPECT_TRUE(empty.files.empty());
  EXPECT_EQ(stateOf(empty, bare), PinState::nothingPinned()) << "no change can be seen";
}

// A trusted item that pinned nothing, as lists written before bundle items had files pinned
// hold them, reads as nothing pinned whatever the item pins now: neither unchanged nor changed.
TEST_F(TrustTest, AnItemTrustedWithNoFilesReadsAsNothingPinned) {
  const std::string list =
      R"({"items":[{"files":[],"id":"/Library/Extensions/A.kext","level":0,)"
      R"("movedFromIgnore":false,"name":"A","reasons":[],"trusted":700000000}]})";
  const auto old = base::parseJsonAs<TrustList>(list);
  ASSERT_TRUE(old);
  StartupItem kext = testing::agent("/Library/Extensions/A.kext");
  // Tried with no pin file now and with one that exists on the disk, so a file the item has gained
  // since does not turn the state into a change.
  for (const std::vector<PinFile>& pins :
       {std::vector<PinFile>{},
        std::vector<PinFile>{{.path = ItemPath(kPlist), .role = Role::plist}}}) {
    kext.pinFiles = pins;
    EXPECT_EQ(Trust::states(*old, {kext}, fs).at(kext.id()), PinState::nothingPinned())
        << pins.size();
  }
  // An item that is no longer listed reads as gone, even when nothing of it was pinned.
  EXPECT_EQ(Trust::states(*old, {}, fs).at(kext.id()), PinState::gone());
}

TEST_F(TrustTest, PinningRefusesKnownUnreadableAndUnpinnableItemsWhole) {
  EXPECT_EQ(Trust::pin(entryOf(script(), Level::known), fs, kNow, false), std::nullopt);
  StartupItem unreadable = script();
  unreadable.unreadable = true;
  EXPECT_EQ(Trust::pin(entryOf(unreadable), fs, kNow, false), std::nullopt);

  StartupItem missing = script();
  // Index 2 is the interpreter. The property list and the script could still be pinned, but one
  // missing file refuses the whole item.
  missing.pinFiles[2].path = ItemPath("/bin/gone");
  EXPECT_EQ(Trust::pin(entryOf(missing), fs, kNow, false), std::nullopt);
  StartupItem folder = script();
  // The path now names the folder that holds the script, and that refuses the pin just as a
  // missing file does.
  folder.pinFiles[2].path = ItemPath("/Users/u/bin");
  EXPECT_EQ(Trust::pin(entryOf(folder), fs, kNow, false), std::nullopt);

  // The limit itself is still allowed: a file of exactly kContentLimit bytes is pinned, and one
  // byte more refuses the item.
  fs.sized("/big/limit", Trust::kContentLimit);
  fs.sized("/big/over", Trust::kContentLimit + 1);
  StartupItem big = script();
  big.pinFiles = {PinFile{.path = ItemPath("/big/limit"), .role = Role::program}};
  EXPECT_TRUE(Trust::pin(entryOf(big), fs, kNow, false).has_value());
  big.pinFiles[0].path = ItemPath("/big/over");
  EXPECT_EQ(Trust::pin(entryOf(big), fs, kNow, false), std::nullopt);

  // Trusting a single item accepts the suspicious level that a batch leaves out.
  EXPECT_EQ(Trust::pin(entryOf(script(), Level::suspicious), fs, kNow, false)->level,
            Level::suspicious);
}

TEST_F(TrustTest, ABatchTrustsOnlyWhatIsBelowSuspicious) {
  // Only the scripts and the shell exist so far, so even the unusual entry, whose level would
  // pass, can't be pinned.
  const auto batch = Trust::batch({entryOf(script("/L/a.plist"), Level::unusual),
                                   entryOf(script("/L/b.plist"), Level::suspicious),
                                   entryOf(script("/L/c.plist"), Level::known)},
                                  fs, kNow);
  ASSERT_EQ(batch.pins.size(), 0u) << "the property lists of these items do not exist";

  // With the property lists laid, the same call pins the unusual entry. The level alone now
  // decides about the other two.
  for (const char* path : {"/L/a.plist", "/L/b.plist", "/L/c.plist"}) fs.file(path, "<plist/>");
  const auto done = Trust::batch({entryOf(script("/L/a.plist"), Level::unusual),
                                  entryOf(script("/L/b.plist"), Level::suspicious),
                                  entryOf(script("/L/c.plist"), Level::known)},
                                 fs, kNow);
  ASSERT_EQ(done.pins.size(), 1u);
  EXPECT_EQ(done.pins[0].id, "/L/a.plist");
  EXPECT_FALSE(done.pins[0].movedFromIgnore);
  // What was not trusted comes back as items in the order given, here the suspicious one and then
  // the known one.
  ASSERT_EQ(done.left.size(), 2u);
  EXPECT_EQ(done.left[0].id(), "/L/b.plist");
  EXPECT_EQ(done.left[1].id(), "/L/c.plist");
}

TEST_F(TrustTest, ChangedContentIsReportedAtTheFileWithItsDate) {
  const StartupItem item = script();
  const TrustedItem trusted = pinned(item);

  // "other" has five bytes like "shell", so the size does not give the change away and the digest
  // has to.
  fs.rewrite(kShell, "other");
  EXPECT_EQ(stateOf(trusted, item), changedAt(kShell));
  // The state is worked out anew on each call, so putting the old bytes back makes the item
  // unchanged again.
  fs.rewrite(kShell, "shell");
  EXPECT_EQ(stateOf(trusted, item), PinState::unchanged());

  // A stored false is no path-only pin: the content still counts.
  TrustedItem storedFalse = trusted;
  storedFalse.files[2].byPathOnly = false;
  fs.rewrite(kShell, "other");
  EXPECT_EQ(stateOf(storedFalse, item), changedAt(kShell));
  fs.rewrite(kShell, "shell");

  // The script grows to a size that pinning would refuse. The check still answers, with a change
  // at the script.
  fs.sized(kScript, Trust::kContentLimit + 1);
  EXPECT_EQ(stateOf(trusted, item), changedAt(kScript));
}

TEST_F(TrustTest, LinksAreFollowedAtMostEightSteps) {
  StartupItem item = script();
  const TrustedItem trusted = pinned(item);

  // The script itself is untouched, but the link now leads to the shell. The change is reported at
  // the link, not at either file.
  fs.link("/Users/u/bin/run", "/bin/sh", 1);
  EXPECT_EQ(stateOf(trusted, item), changedAt("/Users/u/bin/run"));
  // A false result means the move went through. With the link gone there is nothing to take a date
  // from, so the change carries none.
  ASSERT_FALSE(fs.move(ItemPath("/Users/u/bin/run"), ItemPath("/Users/u/old-run")));
  EXPECT_EQ(stateOf(trusted, item), PinState::changed(ItemPath("/Users/u/bin/run"), std::nullopt));

  // A chain of links: one to eight steps end at the script, nine do not.
  for (const int length : {8, 9}) {
    // For length 8, links 1 to 7 lead to the next and link 8 to the script, which makes eight
    // steps. For length 9, link 8 is laid again to lead to link 9.
    for (int i = 1; i < length; ++i) {
      fs.link("/chain/" + std::to_string(i), "/chain/" + std::to_string(i + 1));
    }
    // Counted from /chain, the two dots climb to the top and the single dot drops out, which gives
    // /Users/u/bin/sync.sh.
    fs.link("/chain/" + std::to_string(length), "../Users/u/bin/./sync.sh");
    TrustedItem chained = trusted;
    // The link followed is the one stored with the trusted item. The present item still names
    // /Users/u/bin/run, which was moved away above, and that does not count.
    chained.files[1].link = ItemPath("/chain/1");
    const PinState expected = length == 8 ? PinState::unchanged() : changedAt("/chain/1");
    EXPECT_EQ(stateOf(chained, item), expected) << length;
  }
}

TEST_F(TrustTest, PathOnlyFilesAreCheckedForPresenceAlone) {
  fs.file("/Users/u/Library/CloudStorage/x.sh", "one");
  StartupItem item = script();
  item.pinFiles = {PinFile{.path = ItemPath("/Users/u/Library/CloudStorage/x.sh"),
                           .role = Role::handOver,
                           .byPathOnly = true}};
  const TrustedItem trusted = pinned(item);
  // The content differs from what was there at pinning, but for a path-only file it is not
  // compared.
  fs.rewrite("/Users/u/Library/CloudStorage/x.sh", "two");
  EXPECT_EQ(stateOf(trusted, item), PinState::unchanged());
  ASSERT_FALSE(fs.move(ItemPath("/Users/u/Library/CloudStorage/x.sh"), ItemPath("/elsewhere")));
  EXPECT_EQ(stateOf(trusted, item),
            PinState::changed(ItemPath("/Users/u/Library/CloudStorage/x.sh"), std::nullopt));
}

TEST_F(TrustTest, AnotherInterpreterSignerOrANewPinFileIsAChange) {
  const StartupItem item = script();
  const TrustedItem trusted = pinned(item);

  StartupItem resigned = item;
  resigned.interpreterSigner = "Someone Else";
  // The shell's bytes are the same. Another signer alone is a change, reported at the
  // interpreter's path.
  EXPECT_EQ(stateOf(trusted, resigned), changedAt(kShell));
  resigned.interpreterSigner = std::nullopt;
  EXPECT_EQ(stateOf(trusted, resigned), changedAt(kShell));
  // Without an interpreter path the signers are not compared, so the missing signer, a change one
  // step before, no longer matters.
  resigned.interpreterPath = std::nullopt;
  EXPECT_EQ(stateOf(trusted, resigned), PinState::unchanged());

  fs.file("/Users/u/bin/helper.sh", "more");
  StartupItem grown = item;
  // The file was never pinned, so there is no old content to compare. That the item now uses it is
  // the change.
  grown.pinFiles.push_back(
      PinFile{.path = ItemPath("/Users/u/bin/helper.sh"), .role = Role::handOver});
  EXPECT_EQ(stateOf(trusted, grown), changedAt("/Users/u/bin/helper.sh"));

  // An item that drops a pin file has not changed, as long as the files pinned before still match.
  StartupItem shrunk = item;
  shrunk.pinFiles.pop_back();
  EXPECT_EQ(stateOf(trusted, shrunk), PinState::unchanged());
}

TEST_F(TrustTest, StatesCoverEveryTrustedItem) {
  const StartupItem item = script();
  const TrustedItem trusted = pinned(item);
  // The files of this copy all still match, but no present item has its id, so it reads as gone.
  TrustedItem away = trusted;
  away.id = "/L/away.plist";

  // The twin shares the id and adds a file that was not pinned. Listed second, it does not alter
  // the state found for the first item.
  StartupItem twin = item;
  twin.pinFiles.push_back(PinFile{.path = ItemPath("/new"), .role = Role::handOver});
  const auto states = Trust::states(TrustList{.items = {trusted, away}}, {item, twin}, fs);
  EXPECT_EQ(states, (std::map<std::string, PinState>{{kPlist, PinState::unchanged()},
                                                     {"/L/away.plist", PinState::gone()}}));
}

TEST_F(TrustTest, MovingOverTakesIgnoredEntriesInNameOrder) {
  for (const char* path : {"/L/a.plist", "/L/b.plist", "/L/c.plist", "/L/d.plist"}) {
    fs.file(path, "<plist/>");
  }
  const auto named = [this](const char* path, const char* program) {
    StartupItem item = script(path);
    item.program = ItemPath(program);
    // Without a label the items differ in name by their program, which is what the order below
    // rests on.
    item.label = std::nullopt;
    return item;
  };
  // Paths and names run against each other: a.plist runs zed and b.plist runs alpha. Keeping the
  // order of the entries or of the paths would fail the test.
  const StartupItem zed = named("/L/a.plist", "/opt/zed");
  const StartupItem alpha = named("/L/b.plist", "/opt/alpha");
  const StartupItem known = named("/L/c.plist", "/opt/beta");
  // By name this one would come first, so it would show up at once if entries that are not ignored
  // were taken.
  const StartupItem notIgnored = named("/L/d.plist", "/opt/aaa");
  const std::vector<StartupEntry> entries{entryOf(zed), entryOf(alpha),
                                          entryOf(known, Level::known), entryOf(notIgnored)};

  EXPECT_TRUE(Trust::moveOver({}, entries, fs, kNow).pins.empty());

  const std::map<std::string, std::string> ignored{
      {zed.ignoreKey(), ""}, {alpha.ignoreKey(), ""}, {known.ignoreKey(), ""}};
  const auto moved = Trust::moveOver(ignored, entries, fs, kNow);
  ASSERT_EQ(moved.pins.size(), 2u);
  EXPECT_EQ(moved.pins[0].id, "/L/b.plist");
  EXPECT_EQ(moved.pins[1].id, "/L/a.plist");
  EXPECT_TRUE(moved.pins[0].movedFromIgnore);
  // Only the keys of entries that were pinned are listed, in the order of the pins. The known
  // entry was ignored too, but can't be pinned, so its key is left out.
  EXPECT_EQ(moved.moved, (std::vector{alpha.ignoreKey(), zed.ignoreKey()}));
}

}  // namespace
}  // namespace tarvik
