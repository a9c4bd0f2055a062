// Put back, delete for good, list and the helper's side of holding.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "base/json.h"
#include "mac-adapters/holding/holding.h"
#include "mac-adapters/tests/faulty_holding_disk.h"
#include "mac-adapters/tests/holding_test_mac.h"

namespace tarvik {
namespace {

using testing::FakeHelper;
using testing::RecordingLaunch;
using testing::TestMac;
using testing::writeText;

// Runs Holding over a TestMac's temporary tree and checks both the result it returns and what is
// left on the disk. The first tests hold a file, disturb the held copy, its place or its record,
// and then put back, delete or list; a FaultyHoldingDisk around the live disk makes a chosen
// operation fail. The helper tests send the holds to a FakeHelper instead, or to a lambda that
// alters its replies. What is held lives in records on the disk, so an item held through one
// Holding can be listed or put back through another one of the same Mac.
constexpr base::Date kPutBackNow(800000000);

HoldTarget putBackTargetAt(const rimvale::ItemPath& path) {
  return HoldTarget{.path = path, .seen = std::nullopt, .title = path.name(), .why = {}};
}

// One file held by the application, as the item the hold gave.
HeldItem heldFile(const TestMac& mac, const Holding& holding, const rimvale::ItemPath& path) {
  // A function that returns a value cannot use gtest's ASSERT macros, so at(0) below is what ends
  // the test, by throwing, when the hold gave nothing.
  writeText(mac.host(path), "held bytes");
  const HoldResult result = holding.hold({putBackTargetAt(path)}, std::nullopt, kPutBackNow);
  EXPECT_EQ(result.held.size(), 1u);
  return result.held.at(0);
}

// Keeps one reason for each skipped file, in order, so comparing with a vector of one also checks
// that nothing else was skipped.
std::vector<HoldSkip> putBackSkipsOf(const HoldResult& result) {
  std::vector<HoldSkip> skips;
  for (const auto& skipped : result.skipped) skips.push_back(skipped.why);
  return skips;
}

TEST(HoldingPutBackTest, AChangedHeldFileIsDamagedAndStaysHeld) {
  TestMac mac;
  const Holding holding = mac.holding();
  const HeldItem item = heldFile(mac, holding, mac.path("file"));
  const std::string held = mac.host(holding.itemFolder(item.id)).string() + "/item";
  ::chmod(held.c_str(), 0644);
  // The copy no longer matches the digest taken at the hold. Put back must then refuse it, keep
  // its record and leave the place empty, rather than restore bytes that are not the user's.
  writeText(rimvale::ItemPath(held), "other bytes");
  EXPECT_EQ(putBackSkipsOf(holding.putBack({item})), std::vector{HoldSkip::damaged});
  EXPECT_EQ(holding.list(), std::vector{item});
  EXPECT_FALSE(std::filesystem::exists(mac.file("file").string()));
}

TEST(HoldingPutBackTest, AHeldFileThatCannotBeExaminedStaysHeld) {
  TestMac mac;
  const HeldItem item = heldFile(mac, mac.holding(), mac.path("file"));
  // Unfinished, and something at its place: only a held file known to be gone is let go.
  HeldItem unfinished = item;
  // An empty digest marks a hold that was never completed. Only the item in memory is changed
  // here; the record on the disk keeps its digest.
  unfinished.sha256.clear();
  writeText(mac.file("file"), "new");
  // The first status call fails with EIO, which tells neither that the held file is there nor that
  // it is gone.
  const Holding failing = mac.holding(std::make_shared<testing::FaultyHoldingDisk>(
      mac.disk(), 1, testing::FaultyHoldingDisk::Fault::fail, EIO, "status"));
  EXPECT_EQ(putBackSkipsOf(failing.putBack({unfinished})), std::vector{HoldSkip::failed});
  // The place now holds "new", so the held copy is the one left with "held bytes"; dropping it as
  // gone would lose them.
  EXPECT_TRUE(
      std::filesystem::exists(mac.host(mac.holding().itemFolder(item.id)).string() + "/item"));
}

TEST(HoldingPutBackTest, ATakenPlaceIsNeverReplaced) {
  TestMac mac;
  const Holding holding = mac.holding();
  // The second round puts a link to nowhere at the place. A check that follows links would find
  // nothing there and call the place free, though the name is taken.
  for (const bool danglingLink : {false, true}) {
    const HeldItem item = heldFile(mac, holding, mac.path("file"));
    if (danglingLink)
      ::symlink("nowhere", (mac.folder() + "/file").c_str());
    else
      writeText(mac.file("file"), "new");
    EXPECT_EQ(putBackSkipsOf(holding.putBack({item})), std::vector{HoldSkip::placeTaken});
    EXPECT_EQ(holding.list(), std::vector{item});
    // Removes the link itself and not its target, so the place is free in both rounds and the same
    // item can now go back.
    std::filesystem::remove(mac.file("file").string());
    EXPECT_EQ(holding.putBack({item}).held, std::vector{item});
    std::filesystem::remove(mac.file("file").string());
  }
}

TEST(HoldingPutBackTest, AFailedMoveLeavesTheHeldCopyInItsHeldMode) {
  TestMac mac;
  const Holding holding = mac.holding();
  writeText(mac.file("tool"), "held bytes");
  ::chmod(mac.file("tool").string().c_str(), 04777);
  const HoldResult result =
      holding.hold({putBackTargetAt(mac.path("tool"))}, std::nullopt, kPutBackNow);
  ASSERT_EQ(result.held.size(), 1u);
  const HeldItem item = result.held[0];
  // The record keeps the mode from before the hold, set-user-ID bit (04000) included, since the
  // held copy has another mode and could not tell it later.
  EXPECT_EQ(item.mode, 04777);
  // Only the move fails. Whatever put back did to the copy's mode before that has to be undone, or
  // a file with mode 04777 would be left lying in the holding folder.
  const Holding failing = mac.holding(std::make_shared<testing::FaultyHoldingDisk>(
      mac.disk(), 1, testing::FaultyHoldingDisk::Fault::fail, EIO, "move"));
  EXPECT_EQ(putBackSkipsOf(failing.putBack({item})), std::vector{HoldSkip::failed});
  struct stat held {};
  ASSERT_EQ(::lstat((mac.host(holding.itemFolder(item.id)).string() + "/item").c_str(), &held), 0);
  // The mask 07777 drops the file type and keeps the permission, set-ID and sticky bits.
  EXPECT_EQ(held.st_mode & 07777, Holding::heldMode(04777));
  EXPECT_EQ(holding.putBack({item}).held, std::vector{item});
  struct stat back {};
  ASSERT_EQ(::lstat(mac.file("tool").string().c_str(), &back), 0);
  EXPECT_EQ(back.st_mode & 07777, 04777u);
}

TEST(HoldingPutBackTest, AHoldThatCannotMoveItsFileBackLeavesItInTheHeldMode) {
  TestMac mac;
  writeText(mac.file("tool"), "held bytes");
  ::chmod(mac.file("tool").string().c_str(), 04777);
  // The held file's digest fails, so the hold goes back; then the move back fails too.
  const auto digestFails = std::make_shared<testing::FaultyHoldingDisk>(
      mac.disk(), 1, testing::FaultyHoldingDisk::Fault::fail, EIO, "digest");
  // The two disks are nested and each counts its own kind of operation. The first move brings the
  // file into holding, the digest then fails, and the second move, the one meant to undo the hold,
  // fails as well.
  const Holding failing = mac.holding(std::make_shared<testing::FaultyHoldingDisk>(
      digestFails, 2, testing::FaultyHoldingDisk::Fault::fail, EIO, "move"));
  const HoldResult result =
      failing.hold({putBackTargetAt(mac.path("tool"))}, std::nullopt, kPutBackNow);
  // The result reports a failure although the file did leave its place. From here only the record
  // on the disk tells where it is, so the test goes on from list() and not from the result.
  EXPECT_TRUE(result.held.empty());
  EXPECT_EQ(putBackSkipsOf(result), std::vector{HoldSkip::failed});

  const Holding holding = mac.holding();
  const std::vector<HeldItem> listed = holding.list();
  ASSERT_EQ(listed.size(), 1u);
  struct stat held {};
  ASSERT_EQ(::lstat((mac.host(holding.itemFolder(listed[0].id)).string() + "/item").c_str(), &held),
            0);
  EXPECT_EQ(held.st_mode & 07777, Holding::heldMode(04777));
  // The record left by the failed hold is enough to bring the file back, again with its full mode
  // 04777.
  EXPECT_EQ(holding.putBack(listed).held.size(), 1u);
  struct stat back {};
  ASSERT_EQ(::lstat(mac.file("tool").string().c_str(), &back), 0);
  EXPECT_EQ(back.st_mode & 07777, 04777u);
}

TEST(HoldingPutBackTest, AFolderDeletedMeanwhileIsMadeAgain) {
  TestMac mac;
  const Holding holding = mac.holding();
  const HeldItem item = heldFile(mac, holding, mac.path("gone/deeper/file"));
  // Takes away both gone and deeper, so put back has two levels of folders to make before the file
  // can land.
  std::filesystem::remove_all(mac.folder() + "/gone");
  EXPECT_EQ(holding.putBack({item}).held, std::vector{item});
  EXPECT_TRUE(std::filesystem::is_regular_file(mac.file("gone/deeper/file").string()));
}

// The folder of the held file's place replaced by a link that, read on the host, leads out of
// the Mac: the put back is not followed there; the file stays held and nothing lands outside.
TEST(HoldingPutBackTest, APutBackThroughALinkOutOfTheMacIsNotFollowed) {
  const TestMac outside;  // emptied: nothing may land in it
  for (const auto& entry : std::filesystem::directory_iterator(outside.folder()))
    std::filesystem::remove_all(entry.path());
  // One link is absolute, the other relative. The relative one starts from Library, where the link
  // lies: three steps up reach the Mac's own folder and the other three climb above it.
  for (const std::string& target :
       {outside.folder(), std::string("../../../../../..") + outside.folder()}) {
    TestMac mac;
    const Holding holding = mac.holding();
    const HeldItem item =
        heldFile(mac, holding, mac.path("Users/ann/Library/LaunchAgents/com.x.plist"));
    const std::string agents = mac.file("Users/ann/Library/LaunchAgents").string();
    // The folder has to go first, since symlink fails on a name that exists.
    std::filesystem::remove_all(agents);
    ASSERT_EQ(::symlink(target.c_str(), agents.c_str()), 0);
    EXPECT_EQ(putBackSkipsOf(holding.putBack({item})), std::vector{HoldSkip::failed}) << target;
    EXPECT_EQ(holding.list(), std::vector{item}) << "it stays held";
    // Each entry found is a failure of its own, so the message names what was written and through
    // which link. An empty folder passes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outside.folder()))
      ADD_FAILURE() << target << " left " << entry.path();
  }
}

TEST(HoldingPutBackTest, DeletingForGoodNeedsTheItemFolder) {
  TestMac mac;
  const Holding holding = mac.holding();
  const HeldItem item = heldFile(mac, holding, mac.path("file"));
  // deleteForGood returns the items it deleted and gives no reasons for others, so a refusal shows
  // only as a missing item.
  EXPECT_EQ(holding.deleteForGood({item}), std::vector{item});
  EXPECT_TRUE(holding.list().empty());
  // The item's folder goes with its file and record, while the holding folder itself stays.
  EXPECT_TRUE(std::filesystem::is_empty(mac.host(mac.heldFolder()).string()));
  // The same item again: its folder is gone, so nothing is deleted and nothing is reported as
  // deleted.
  EXPECT_TRUE(holding.deleteForGood({item}).empty());
}

TEST(HoldingPutBackTest, ListKeepsOnlyRecordsOfTheirOwnFolder) {
  TestMac mac;
  const Holding holding = mac.holding();
  const HeldItem older = heldFile(mac, holding, mac.path("older"));
  HeldItem newer = heldFile(mac, holding, mac.path("newer"));
  // Both files were held at kPutBackNow. Moving this one ten seconds on gives the list an order to
  // show: newest first, as the expected vector below has it.
  newer.held = kPutBackNow.addingSeconds(10);
  ASSERT_EQ(holding.writeRecord(newer, holding.itemFolder(newer.id)), 0);
  // On the host, what the test lays out there itself.
  const auto folder = [&](const std::string& name) {
    return mac.host(mac.heldFolder().appending(name));
  };
  std::filesystem::create_directories(folder("6F9619FF-8B86-D011-B42D-00C04FC964FF").string());
  writeText(folder("BAD00000-0000-0000-0000-000000000000").appending("record.json"), "{not json");
  // A whole record, but its id is one random UUID and the folder it is written for is named by
  // another.
  HeldItem elsewhere = older;
  elsewhere.id = base::UUID::random();
  holding.writeRecord(elsewhere, mac.heldFolder().appending(base::UUID::random().text())).ignore();
  // Here the record is valid and the folder's name is not a UUID, so the record alone does not
  // make an item.
  writeText(folder("not-a-uuid").appending("record.json"), base::compactJson(base::toJson(older)));
  writeText(folder("loose"), "x");
  // The record's own id text must be the folder's name: the same id in lower case is not.
  const std::string upper = base::UUID::random().text();
  std::string lower = upper;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  auto lowerRecord = base::toJson(older);
  lowerRecord["id"] = lower;
  writeText(folder(upper).appending("record.json"), base::compactJson(lowerRecord));
  EXPECT_EQ(holding.list(), (std::vector{newer, older}));

  // A holding folder that does not exist counts as an empty one.
  EXPECT_TRUE(Holding(mac.path("none"), LaunchControl{}, mac.disk()).list().empty());
}

// Sets the entry's modification time two hours back.
void ageTwoHours(const rimvale::ItemPath& path) {
  // utimensat takes the access time first and the modification time second; 7200 seconds are two
  // hours. The flag makes it act on a link itself and not on its target.
  const struct timespec times[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
  ::utimensat(AT_FDCWD, path.string().c_str(), times, AT_SYMLINK_NOFOLLOW);
}

TEST(HoldingPutBackTest, ListClearsWhatAStepCutShortLeftLongAgo) {
  TestMac mac;
  const Holding holding = mac.holding();
  const HeldItem kept = heldFile(mac, holding, mac.path("kept"));
  const auto folder = [&](const std::string& name) {
    return mac.host(mac.heldFolder().appending(name));
  };
  const std::string empty = base::UUID::random().text(), temporary = base::UUID::random().text(),
                    moved = base::UUID::random().text(), fresh = base::UUID::random().text();
  std::filesystem::create_directories(folder(empty).string());
  writeText(folder(temporary).appending(".record.json.a1b2.tmp"), "{\"id\":");
  // This leftover lies beside a good record, so only the file may go and the folder has to stay.
  writeText(folder(kept.id.text()).appending(".record.json.c3d4.tmp"), "{\"id\":");
  // Without a record this file is not listed, yet it may be the only copy of what was held, so its
  // age is no reason to remove it.
  writeText(folder(moved).appending("item"), "held bytes");
  std::filesystem::create_directories(folder(fresh).string());
  writeText(folder("loose"), "x");
  // Ageing comes after all the writing, because adding an entry to a folder sets the folder's
  // modification time to now. `fresh` is left out on purpose: it could belong to a hold still
  // under way.
  for (const std::string& name : {empty, temporary, kept.id.text(), moved}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder(name).string()))
      ageTwoHours(rimvale::ItemPath(entry.path().string()));
    ageTwoHours(folder(name));
  }

  // Listing does the clearing as well, so this call has to come before the checks of what is gone
  // and what is kept.
  EXPECT_EQ(holding.list(), std::vector{kept});
  // Gone: the empty folder, the temporary files and the folder that held only one.
  EXPECT_FALSE(std::filesystem::exists(folder(empty).string()));
  EXPECT_FALSE(std::filesystem::exists(folder(temporary).string()));
  EXPECT_FALSE(
      std::filesystem::exists(folder(kept.id.text()).appending(".record.json.c3d4.tmp").string()));
  // Kept: a record, a held file without a record, a folder made moments ago, a loose file.
  EXPECT_TRUE(std::filesystem::exists(folder(kept.id.text()).appending("record.json").string()));
  EXPECT_TRUE(std::filesystem::exists(folder(moved).appending("item").string()));
  EXPECT_TRUE(std::filesystem::exists(folder(fresh).string()));
  EXPECT_TRUE(std::filesystem::exists(folder("loose").string()));
}

TEST(HoldingPutBackTest, TheDigestOfAnEmptyFileAndOfNoFile) {
  TestMac mac;
  writeText(mac.file("empty"), "");
  // An empty file has a digest like any other, while a missing one gives nullopt, so the two
  // cannot be confused.
  EXPECT_EQ(mac.holding().sha256(mac.path("empty")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(mac.holding().sha256(mac.path("missing")), std::nullopt);
}

// The helper's side, with a fake helper that holds files in a folder of its own.
class HoldingHelperTest : public ::testing::Test {
 protected:
  HoldingHelperTest() {
    helper_.folder = mac_.folder() + "/helper";
    helper_.mac = mac_.folder();
    std::filesystem::create_directories(helper_.folder);
    // plist_ already has its value here, as member initializers run before the constructor's body.
    writeText(mac_.host(plist_), "plist");
  }

  // With ownedByUser false for every user number, no file counts as the user's own and each hold
  // has to go through the helper. The tests change helper_ first and then call this for a new
  // Holding.
  Holding holding() {
    Holding holding = mac_.holding();
    holding.ownedByUser = [](std::uint32_t) { return false; };
    holding.helper = helper_.send();
    return holding;
  }

  // Declared first because plist_ is made from it, and members are initialized in the order of
  // their declaration.
  TestMac mac_;
  FakeHelper helper_;
  rimvale::ItemPath plist_ = mac_.path("com.x.daemon.plist");
};

TEST_F(HoldingHelperTest, AHeldFileCarriesTheHelpersDigestAndStoppedJob) {
  const HoldResult result = holding().hold({putBackTargetAt(plist_)}, "com.x.daemon", kPutBackNow);
  ASSERT_EQ(result.held.size(), 1u);
  const HeldItem& item = result.held[0];
  // The digest comes with the helper's reply and has to equal that of the text the fixture wrote.
  EXPECT_EQ(item.sha256, base::sha256Hex(std::string_view("plist")));
  EXPECT_EQ(item.stoppedLabel, "com.x.daemon");
  EXPECT_EQ(item.stoppedPlist, plist_);
  EXPECT_EQ(item.helperHeld, true);
  EXPECT_TRUE(item.xattrs.empty());
  EXPECT_EQ(holding().list(), std::vector{item});
  // Checked before the put back, which would add verbs of its own. The job is stopped before its
  // file moves.
  EXPECT_EQ(*helper_.verbs, (std::vector<std::string>{"stopJob", "hold"}));
  EXPECT_EQ(holding().putBack({item}).held, std::vector{item});
  EXPECT_TRUE(std::filesystem::exists(mac_.host(plist_).string()));
  EXPECT_TRUE(holding().list().empty());
}

TEST_F(HoldingHelperTest, RefusalsGiveTheirSkipsAndLeaveNoRecord) {
  struct Case {
    FakeHelper::HoldAs holdAs;
    HoldSkip expected;
    std::vector<std::string> verbs;
  };
  for (const Case& c :
       {Case{FakeHelper::HoldAs::refuses, HoldSkip::changed, {"stopJob", "hold", "startJob"}},
        Case{FakeHelper::HoldAs::failsBefore,
             HoldSkip::needsAdmin,
             {"stopJob", "hold", "putBack", "startJob"}},
        Case{FakeHelper::HoldAs::failsAfter,
             HoldSkip::needsAdmin,
             {"stopJob", "hold", "putBack", "startJob"}},
        Case{FakeHelper::HoldAs::answersNoDigest,
             HoldSkip::needsAdmin,
             {"stopJob", "hold", "putBack", "startJob"}}}) {
    helper_.holdAs = c.holdAs;
    // The list of verbs carries over from one case to the next, so it is emptied before each.
    helper_.verbs->clear();
    const HoldResult result =
        holding().hold({putBackTargetAt(plist_)}, "com.x.daemon", kPutBackNow);
    EXPECT_EQ(putBackSkipsOf(result), std::vector{c.expected});
    EXPECT_EQ(*helper_.verbs, c.verbs);
    EXPECT_TRUE(std::filesystem::exists(mac_.host(plist_).string()));
    EXPECT_TRUE(holding().list().empty());
  }
}

// A hold the helper was still at when the client stopped waiting is said to be held, and is
// listed; a helper with no room on its disk says so, and keeps no record.
TEST_F(HoldingHelperTest, LateAndFullDiskHoldsSayWhatHappened) {
  Holding late = holding();
  late.helper = [](const RootHelperRequest& request) {
    // The hold gets no answer, and what is asked after it learns that the helper is still busy.
    // The two replies together give stillHolding and not a plain failure.
    const char* detail = request.verb == RootHelperVerb::hold ? "no answer" : "still holding";
    return RootHelperReply{.refusal = RootHelperRefusal::failed, .detail = detail};
  };
  const HoldResult waiting = late.hold({putBackTargetAt(plist_)}, std::nullopt, kPutBackNow);
  EXPECT_EQ(putBackSkipsOf(waiting), std::vector{HoldSkip::stillHolding});
  // The record has to stay: the helper may yet move the file, and without a record nobody would
  // know where it went.
  ASSERT_EQ(holding().list().size(), 1u);
  EXPECT_EQ(holding().list()[0].original, plist_);
  EXPECT_EQ(holding().list()[0].helperHeld, true);
  // Clears the first half's record by hand, so that the empty list at the end speaks for the full
  // disk alone.
  std::filesystem::remove_all(mac_.host(holding().itemFolder(holding().list()[0].id)).string());

  Holding full = holding();
  full.helper = [](const RootHelperRequest& request) {
    if (request.verb == RootHelperVerb::hold)
      return RootHelperReply{.refusal = RootHelperRefusal::failed,
                             .detail = std::string(kNoRoomDetail)};
    // After the failed hold the helper says that it has nothing of this item, so the record can go
    // and the reason stays noRoom.
    return RootHelperReply{.refusal = RootHelperRefusal::notFound};
  };
  EXPECT_EQ(putBackSkipsOf(full.hold({putBackTargetAt(plist_)}, std::nullopt, kPutBackNow)),
            std::vector{HoldSkip::noRoom});
  EXPECT_TRUE(holding().list().empty());
  EXPECT_TRUE(std::filesystem::exists(mac_.host(plist_).string()));
}

TEST_F(HoldingHelperTest, ARefusedStopJobStillHoldsTheFile) {
  // The local variable hides the fixture's method of the same name, hence `this->`.
  Holding holding = this->holding();
  holding.helper = [this](const RootHelperRequest& request) {
    if (request.verb == RootHelperVerb::stopJob)
      return RootHelperReply{.refusal = RootHelperRefusal::notLoaded};
    // No job was stopped, so the request must not name one, and the record below has no stopped
    // label either.
    EXPECT_FALSE(request.label.has_value());
    return helper_.answer(request);
  };
  const HoldResult result = holding.hold({putBackTargetAt(plist_)}, "com.x.daemon", kPutBackNow);
  ASSERT_EQ(result.held.size(), 1u);
  EXPECT_FALSE(result.held[0].stoppedLabel.has_value());
}

TEST_F(HoldingHelperTest, PutBackAndDeleteNeedTheHelper) {
  const HeldItem item =
      holding().hold({putBackTargetAt(plist_)}, std::nullopt, kPutBackNow).held.at(0);
  Holding absent = holding();
  // Having no helper gives needsAdmin, whereas a helper that refuses, as further down, gives
  // failed.
  absent.helper = nullptr;
  EXPECT_EQ(putBackSkipsOf(absent.putBack({item})), std::vector{HoldSkip::needsAdmin});
  EXPECT_TRUE(absent.deleteForGood({item}).empty());

  Holding refusing = holding();
  refusing.helper = [](const RootHelperRequest&) {
    // The helper claims to hold nothing and the file is not in its place either. The record is
    // complete, so it is kept, and the item can still be deleted once the helper answers properly.
    return RootHelperReply{.refusal = RootHelperRefusal::notFound};
  };
  EXPECT_EQ(putBackSkipsOf(refusing.putBack({item})), std::vector{HoldSkip::failed});
  EXPECT_TRUE(refusing.deleteForGood({item}).empty());
  EXPECT_EQ(holding().list(), std::vector{item});
  EXPECT_EQ(holding().deleteForGood({item}), std::vector{item});
  EXPECT_TRUE(holding().list().empty());
}

// The helper puts the file back but its stopped job does not start again: the file counts as
// back, and the result names it among those whose job did not start.
TEST_F(HoldingHelperTest, APutBackWhoseJobDidNotStartAgainSaysSo) {
  const HeldItem item =
      holding().hold({putBackTargetAt(plist_)}, "com.x.daemon", kPutBackNow).held.at(0);
  Holding notStarting = holding();
  notStarting.helper = [this](const RootHelperRequest& request) {
    // The put back is really carried out; only the detail of a successful reply is changed
    // afterwards.
    RootHelperReply reply = helper_.answer(request);
    if (request.verb == RootHelperVerb::putBack && reply.ok())
      reply.detail = std::string(kNotStartedDetail);
    return reply;
  };
  const HoldResult result = notStarting.putBack({item});
  EXPECT_EQ(result.held, std::vector{item});
  // Holds the original paths and not the items, and the same file is also counted in `held`.
  EXPECT_EQ(result.notStarted, std::vector{item.original});
  EXPECT_TRUE(holding().list().empty());
  EXPECT_TRUE(holding().putBack({}).notStarted.empty());
}

// The helper put the file back after the client stopped waiting for the reply: tried again,
// the helper holds nothing, the file is in its place, and the record goes. A file of another
// content there is no put back.
TEST_F(HoldingHelperTest, APutBackTheClientGaveUpOnFinishesWhenTriedAgain) {
  const HeldItem item =
      holding().hold({putBackTargetAt(plist_)}, std::nullopt, kPutBackNow).held.at(0);
  Holding late = holding();
  late.helper = [this](const RootHelperRequest& request) {
    helper_.answer(request).ignore();  // the answer the client gave up on
    return RootHelperReply{.refusal = RootHelperRefusal::failed, .detail = "no answer"};
  };
  EXPECT_EQ(putBackSkipsOf(late.putBack({item})), std::vector{HoldSkip::failed});
  ASSERT_TRUE(std::filesystem::exists(mac_.host(plist_).string()));
  ASSERT_EQ(holding().list(), std::vector{item});

  // The helper has nothing left to give, so the file at the place decides. Its digest differs from
  // the recorded one, so this is not the held file and the record stays.
  writeText(mac_.host(plist_), "another plist");
  EXPECT_EQ(putBackSkipsOf(holding().putBack({item})), std::vector{HoldSkip::failed});
  // With the first content back the digest matches, and put back finishes by dropping the record
  // without moving anything.
  writeText(mac_.host(plist_), "plist");
  EXPECT_EQ(holding().putBack({item}).held, std::vector{item});
  EXPECT_TRUE(holding().list().empty());
}

TEST_F(HoldingHelperTest, AnUnfinishedHelperHoldThatHoldsNothingIsCleared) {
  // A hold that stopped after its first record and before the helper moved anything.
  HeldItem item = holding().hold({putBackTargetAt(plist_)}, std::nullopt, kPutBackNow).held.at(0);
  // Holding and putting back gives an item with a real id while the plist ends in its place. The
  // folder went with the put back, so it is made again for the unfinished record.
  holding().putBack({item});
  std::filesystem::create_directory(mac_.host(holding().itemFolder(item.id)).string());
  item.sha256.clear();
  ASSERT_EQ(holding().writeRecord(item, holding().itemFolder(item.id)), 0);
  // The item is reported as put back although nothing moved: the file never left, and only the
  // record had to go.
  EXPECT_EQ(holding().putBack({item}).held, std::vector{item});
  EXPECT_TRUE(holding().list().empty());
  // The put back cleared the folder, so the same unfinished state is laid out once more for
  // deleteForGood.
  std::filesystem::create_directory(mac_.host(holding().itemFolder(item.id)).string());
  ASSERT_EQ(holding().writeRecord(item, holding().itemFolder(item.id)), 0);
  EXPECT_EQ(holding().deleteForGood({item}), std::vector{item});
  // Deleting an unfinished hold removes its record only. The file at its original place was never
  // held and must survive.
  EXPECT_TRUE(std::filesystem::exists(mac_.host(plist_).string()));
}

}  // namespace
}  // namespace tarvik
