/*
 * Checks how a program's signature is read, verified and remembered. ProgramSignatures takes a
 * basic reading and, for a single file that reads as signed, adds a check of its code pages.
 * CachedSignatures sits before a reader and asks it again when the program's key has changed,
 * keeping answers in a SignatureCache of bounded size. Tests of damaged code and of file stamps
 * use real files in a temporary folder. The others use a file system in memory and a reader that
 * counts its calls, so a repeated read shows as a higher count.
 */
#include "mac-adapters/signatures/program_signatures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RimvaleCore/files/memory_file_system.h"
#include "base/bytes.h"
#include "mac-adapters/signatures/signature_cache.h"
#include "platform/code_signature/signer/signer.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"
#include "rimvale-adapters/signatures/code_signatures.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using rimvale::SignatureFacts;
namespace signing = platform::signing;

// Answers fixed facts and counts the questions; `during` runs inside each read.
class SpyReader final : public rimvale::SignatureReading {
 public:
  explicit SpyReader(SignatureFacts facts) : facts_(std::move(facts)) {}
  SignatureFacts signature(const ItemPath&) const override {
    // Counted before `during` runs, so a hook that changes files acts in the middle of a read that
    // is already on record.
    ++reads;
    if (during) during();
    return facts_;
  }
  // Mutable because signature() is const, and a count must still be kept.
  mutable std::atomic<int> reads = 0;
  std::function<void()> during;

 private:
  SignatureFacts facts_;
};

const SignatureFacts kSignedFacts{.state = SignatureFacts::State::signed_,
                                  .teamID = "HB7Q2K9M4X",
                                  .signer = "Developer ID Application: Harbor Soft (HB7Q2K9M4X)",
                                  .isApple = false,
                                  .notarized = true,
                                  .groups = {}};

// `fs` is null until SetUp has run, and both reader() and the plain readings depend on it. The
// anchors are made from `root`, so they must stay declared after it.
class MountedSignaturesTest : public ::testing::Test {
 protected:
  platform::testing::TemporaryFolder mac;
  std::shared_ptr<rimvale::DiskFileSystem> fs;
  signing::Identity root = signing::makeRoot("Test Root CA");
  signing::Identity leaf = signing::makeLeaf(
      signing::makeAuthority(root, "Developer ID Certification Authority", "Test Org"),
      "Developer ID Application: Harbor Soft (HB7Q2K9M4X)", "HB7Q2K9M4X");
  // The test root is listed among the other anchors, so the leaf's chain is trusted without
  // counting as Apple's.
  platform::SigningAnchors anchors{
      .apple = {}, .other = *platform::CertificateAnchors::fromPem(signing::certificatePem(root))};

  void SetUp() override { fs = rimvale::DiskFileSystem::mountedMac(mac.path()); }

  // Signs afresh on each call with the same identifier, team and leaf, so a sound file and a
  // damaged one differ in the damage and not in who signed them.
  base::Bytes signedCode() {
    return signing::signedMachO(
        {.identifier = "com.harborsoft.tool", .teamID = "HB7Q2K9M4X", .signer = &leaf});
  }
  // One byte of the first code page changed after signing.
  static base::Bytes damaged(base::Bytes code, std::size_t at) {
    // Flipping all eight bits changes the byte whatever its value was. `at` must lie within the
    // code. The code is passed by value, so the caller's copy stays whole.
    code[at] ^= 0xff;
    return code;
  }
  // Puts together the basic reading, the file system and the page check over that same file
  // system.
  ProgramSignatures reader() const {
    return ProgramSignatures(std::make_shared<rimvale::CodeSignatures>(fs, anchors), fs,
                             ProgramSignatures::pageCheck(fs));
  }
};

// The damage leaves the signature's own data alone, so the signer can still be read while the
// pages no longer match.
TEST_F(MountedSignaturesTest, ADamagedSingleFileReadsBroken) {
  mac.file("usr/local/bin/sound", base::rawText(signedCode()));
  mac.file("usr/local/bin/damaged", base::rawText(damaged(signedCode(), 2000)));
  const base::Bytes arm = signedCode();
  const base::Bytes intel = signing::signedMachO({.identifier = "com.harborsoft.tool",
                                                  .teamID = "HB7Q2K9M4X",
                                                  .signer = &leaf,
                                                  .cpuType = platform::kCpuTypeX86_64});
  // Only the second slice is damaged. A check that stopped after the first would call this file
  // signed.
  mac.file("usr/local/bin/universal",
           base::rawText(signing::universalMachO({arm, damaged(intel, 2000)})));
  // The same damage as in the single file, now inside a bundle, where the answer is expected to
  // differ.
  mac.file("Applications/Tool.app/Contents/MacOS/Tool", base::rawText(damaged(signedCode(), 2000)));
  mac.file("Applications/Tool.app/Contents/Info.plist",
           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key>"
           "<string>Tool</string></dict></plist>");

  const SignatureFacts sound = reader().signature(ItemPath("/usr/local/bin/sound"));
  // Asserted first, because the signer read here is what the damaged files are compared with
  // below.
  ASSERT_EQ(sound.state, SignatureFacts::State::signed_);
  for (const char* path : {"/usr/local/bin/damaged", "/usr/local/bin/universal"}) {
    const SignatureFacts facts = reader().signature(ItemPath(path));
    // A failed page check changes the state and drops the notarization, but keeps the team and
    // signer, so a broken program can still be attributed.
    EXPECT_EQ(facts.state, SignatureFacts::State::broken) << path;
    EXPECT_FALSE(facts.notarized);
    EXPECT_EQ(facts.teamID, "HB7Q2K9M4X") << path;
    EXPECT_EQ(facts.signer, sound.signer) << path;
  }
  // Inside a bundle the basic reading stands.
  const rimvale::CodeSignatures plain(fs, anchors);
  EXPECT_EQ(reader().signature(ItemPath("/Applications/Tool.app")),
            plain.signature(ItemPath("/Applications/Tool.app")));
  // The bundle's executable is damaged and still reads as signed, which shows that the equality
  // above is not two broken readings agreeing.
  EXPECT_EQ(plain.signature(ItemPath("/Applications/Tool.app")).state,
            SignatureFacts::State::signed_);
}

// The strict check here fails whatever it is given. Any program that reaches it turns broken and
// raises the count, so a count of 0 proves that it was not consulted.
TEST(ProgramSignatures, OnlySoundSingleFilesReachTheStrictCheck) {
  auto fs = std::make_shared<rimvale::MemoryFileSystem>(base::Date(0));
  fs->file("/bin/tool", "x");
  fs->folder("/Library/Bundle.bundle");
  int checks = 0;
  const auto strict = [&checks](const ItemPath&) -> std::optional<bool> {
    ++checks;
    return false;
  };
  for (const auto state : {SignatureFacts::State::unsigned_, SignatureFacts::State::broken}) {
    ProgramSignatures reader(std::make_shared<SpyReader>(SignatureFacts{.state = state}), fs,
                             strict);
    EXPECT_EQ(reader.signature(ItemPath("/bin/tool")).state, state);
  }
  ProgramSignatures signedReader(std::make_shared<SpyReader>(kSignedFacts), fs, strict);
  EXPECT_EQ(signedReader.signature(ItemPath("/Library/Bundle.bundle")), kSignedFacts);
  // Nothing exists at this path, so there is no single file to check and the reader's facts are
  // passed on.
  EXPECT_EQ(signedReader.signature(ItemPath("/Applications/Gone.app")), kSignedFacts);
  // Four questions have been asked by now: the unsigned state, the broken state, a folder and a
  // missing path.
  EXPECT_EQ(checks, 0);
  // A signed state and a regular file together lead to the strict check, and its false becomes
  // broken.
  EXPECT_EQ(signedReader.signature(ItemPath("/bin/tool")).state, SignatureFacts::State::broken);
  EXPECT_EQ(checks, 1);
  // Without static code (the demo Mac) the facts stand.
  ProgramSignatures demo(std::make_shared<SpyReader>(kSignedFacts), fs, nullptr);
  EXPECT_EQ(demo.signature(ItemPath("/bin/tool")), kSignedFacts);
}

// ask() returns the total number of reads so far. A number equal to the previous one means the
// cache answered, and one higher means the reader was asked again.
TEST(CachedSignatures, RereadsOnlyWhenTheKeyChanges) {
  auto fs = std::make_shared<rimvale::MemoryFileSystem>(base::Date(0));
  fs->file("/bin/tool", "x");
  fs->file("/Applications/A.app/Contents/Info.plist", "i");
  fs->file("/Applications/A.app/Contents/MacOS/A", "a");
  fs->file("/Applications/A.app/Contents/Resources/r", "r");
  auto spy = std::make_shared<SpyReader>(kSignedFacts);
  const CachedSignatures cached(spy, std::make_shared<SignatureCache>(), fs);
  const auto ask = [&](const char* path) {
    EXPECT_EQ(cached.signature(ItemPath(path)), kSignedFacts);
    return spy->reads.load();
  };
  EXPECT_EQ(ask("/bin/tool"), 1);
  EXPECT_EQ(ask("/bin/tool"), 1);
  // The content is untouched here, so a change of mode alone is enough to give the file a new key.
  fs->setMode("/bin/tool", 0700);
  EXPECT_EQ(ask("/bin/tool"), 2);

  // A bundle without CodeResources has "-" in that place and is still cached.
  const std::optional<std::string> key = signatureKey(*fs, ItemPath("/Applications/A.app"));
  ASSERT_TRUE(key);
  EXPECT_NE(key->find(";-;"), std::string::npos) << *key;
  EXPECT_EQ(ask("/Applications/A.app"), 3);
  // An ordinary resource is not part of the key: the count stays at 3. The executable rewritten
  // next is, and moves it to 4.
  fs->rewrite("/Applications/A.app/Contents/Resources/r", "changed");
  EXPECT_EQ(ask("/Applications/A.app"), 3);
  fs->rewrite("/Applications/A.app/Contents/MacOS/A", "changed");
  EXPECT_EQ(ask("/Applications/A.app"), 4);
  // A new file beside the executable changes the key too, even though A itself is as it was.
  fs->file("/Applications/A.app/Contents/MacOS/B", "b");
  EXPECT_EQ(ask("/Applications/A.app"), 5);
  // The demo's signature sidecar, made and then changed.
  const std::string sidecar = "/Applications/A.app/Contents/Resources/fixture-signature.json";
  // Unlike the ordinary resource above, this one counts towards the key, both when it appears (6)
  // and when its content changes (7).
  fs->file(sidecar, "{}");
  EXPECT_EQ(ask("/Applications/A.app"), 6);
  fs->rewrite(sidecar, R"({"team": "T"})");
  EXPECT_EQ(ask("/Applications/A.app"), 7);

  // A path without a key is asked every time.
  EXPECT_EQ(ask("/bin/missing"), 8);
  EXPECT_EQ(ask("/bin/missing"), 9);
}

// A caller that already holds a bundle's node can ask with it. The key must equal the one made
// from the path, or the two ways of asking would not share cache entries.
TEST(CachedSignatures, ANodeHeldByTheCallerStandsForThePathsOwn) {
  auto fs = std::make_shared<rimvale::MemoryFileSystem>(base::Date(0));
  fs->file("/Applications/A.app/Contents/Info.plist", "i");
  fs->file("/Applications/A.app/Contents/MacOS/A", "a");
  fs->link("/Applications/L.app", "/Applications/A.app");
  const rimvale::Node bundle = *fs->node(ItemPath("/Applications/A.app"));
  EXPECT_EQ(signatureKeyOfSeen(*fs, bundle), signatureKey(*fs, bundle.path));
  // A link's node gives no key, whatever the node of its target.
  EXPECT_EQ(signatureKeyOfSeen(*fs, *fs->node(ItemPath("/Applications/L.app"))), std::nullopt);

  auto spy = std::make_shared<SpyReader>(kSignedFacts);
  const CachedSignatures cached(spy, std::make_shared<SignatureCache>(), fs);
  EXPECT_EQ(cached.signatureOfSeen(bundle), kSignedFacts);
  // Asked by path this time, and still one read in all: the entry stored by signatureOfSeen is
  // found.
  EXPECT_EQ(cached.signature(bundle.path), kSignedFacts);
  EXPECT_EQ(spy->reads.load(), 1);
  // `bundle` was fetched before this change and is not refreshed. The second read shows that the
  // state of the files inside is looked up when asked, not taken from the held node.
  fs->rewrite("/Applications/A.app/Contents/MacOS/A", "changed");
  EXPECT_EQ(cached.signatureOfSeen(bundle), kSignedFacts);
  EXPECT_EQ(spy->reads.load(), 2);
}

// The facts read while the file changes may belong to the old content. If they were stored under
// the rewritten file's key, the second question would find them and the count would stop at 1.
TEST(CachedSignatures, AChangeDuringTheReadIsAnsweredButNotStored) {
  auto fs = std::make_shared<rimvale::MemoryFileSystem>(base::Date(0));
  fs->file("/bin/tool", "x");
  auto spy = std::make_shared<SpyReader>(kSignedFacts);
  spy->during = [&] { fs->rewrite("/bin/tool", "y"); };
  const CachedSignatures cached(spy, std::make_shared<SignatureCache>(), fs);
  EXPECT_EQ(cached.signature(ItemPath("/bin/tool")), kSignedFacts);
  // Cleared so that the second read runs without another change.
  spy->during = nullptr;
  cached.signature(ItemPath("/bin/tool"));
  EXPECT_EQ(spy->reads, 2);
}

// The cache is filled with p0 up to its limit, then p0 is asked for and becomes the most recent.
// The two further stores must drop the two oldest entries, now p1 and p2, which leaves p3 as the
// oldest one kept.
TEST(SignatureCache, PastItsBoundThePathAskedLeastRecentlyGoes) {
  SignatureCache cache;
  for (std::size_t i = 0; i < SignatureCache::kLimit; ++i) {
    cache.store("/p" + std::to_string(i), "k", kSignedFacts);
  }
  EXPECT_EQ(cache.size(), SignatureCache::kLimit);
  EXPECT_TRUE(cache.find("/p0", "k")) << "found, so now the most recent";
  cache.store("/one-more", "k", kSignedFacts);
  cache.store("/two-more", "k", kSignedFacts);
  EXPECT_EQ(cache.size(), SignatureCache::kLimit);
  EXPECT_TRUE(cache.find("/p0", "k"));
  EXPECT_FALSE(cache.find("/p1", "k"));
  EXPECT_FALSE(cache.find("/p2", "k"));
  EXPECT_TRUE(cache.find("/p3", "k"));
  EXPECT_TRUE(cache.find("/one-more", "k"));
  // The path is known, but an entry answers only for the key it was stored with.
  EXPECT_FALSE(cache.find("/one-more", "other"));
}

// Four threads share 120 paths in a cache that holds 50, so entries are dropped while others are
// being looked up.
TEST(SignatureCache, ThreadsThatFindAndStoreAtOnceKeepItWithinItsBound) {
  SignatureCache cache(50);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([&cache, thread] {
      for (int i = 0; i < 2'000; ++i) {
        // 7 and 120 share no factor, so each thread passes through all 120 paths before it repeats
        // one. Thread 0 starts p0, p7, p14 and thread 1 starts p1, p8, p15, so they meet on the
        // same paths at different times.
        const std::string path = "/p" + std::to_string((i * 7 + thread) % 120);
        // Find and store are separate calls. Two threads can both miss a path and both store it,
        // and that must not push the size over the bound.
        if (!cache.find(path, "k")) cache.store(path, "k", kSignedFacts);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // More than 50 different paths were stored, so the cache must end exactly full, neither over the
  // bound nor short of it.
  EXPECT_EQ(cache.size(), 50u);
}

// The path /etc/hosts also exists on many host systems. Comparing size and inode with the file in
// the temporary folder shows which of the two was stamped.
TEST_F(MountedSignaturesTest, StampsAreOfTheFileInsideTheFolder) {
  mac.file("etc/hosts", "inside the Mac folder");
  const std::optional<std::string> stamp = fs->stamp(ItemPath("/etc/hosts"));
  ASSERT_TRUE(stamp);
  struct stat inside {};
  ASSERT_EQ(::lstat(mac.at("etc/hosts").c_str(), &inside), 0);
  // The inner find gives the first bar and the outer one the second, so the text before the second
  // bar is compared. The file holds 21 characters, so that part reads "21|" followed by the inode
  // number.
  EXPECT_EQ(stamp->substr(0, stamp->find('|', stamp->find('|') + 1)),
            std::to_string(inside.st_size) + "|" + std::to_string(inside.st_ino));
  const std::string before = *stamp;
  // Size and inode stay the same after a change of mode, so the later part of the stamp has to
  // differ.
  ASSERT_EQ(::chmod(mac.at("etc/hosts").c_str(), 0600), 0);
  EXPECT_NE(fs->stamp(ItemPath("/etc/hosts")), before);
  // The link is stamped as itself. If it were followed, both stamps would be equal.
  mac.link("etc/link", "/etc/hosts");
  EXPECT_NE(fs->stamp(ItemPath("/etc/link")), fs->stamp(ItemPath("/etc/hosts")));
  EXPECT_FALSE(fs->stamp(ItemPath("/etc/missing")));
}

}  // namespace
}  // namespace tarvik
