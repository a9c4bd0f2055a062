// The live-use reader over proc-like and sys-like trees and over spies of the system.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "RimvaleCore/files/memory_file_system.h"
#include "mac-adapters/access/live_use_reader.h"
#include "platform/live_use/device_facts.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using rimvale::SignatureFacts;
using State = SignatureFacts::State;

// A keyboard reports every letter; a mouse only its buttons (BTN_LEFT and on, past word 0).
constexpr std::string_view kKeyboardKeys =
    "1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe";
// Linux prints these 64-bit words highest first, so 1f0000 is word 4. Its bits 16 to 20 are codes
// 4 * 64 + 16 = 272 to 276, and 272 is BTN_LEFT. Letter codes lie between 16 and 50, in the last
// word, which is 0 here.
constexpr std::string_view kMouseKeys = "1f0000 0 0 0 0";

// Facts by path; every read counted.
class FactsByPath final : public rimvale::SignatureReading {
 public:
  // A path that is not listed counts as an unsigned program, not as an unknown one.
  std::map<std::string, SignatureFacts> facts;
  mutable std::atomic<int> reads = 0;

  SignatureFacts signature(const ItemPath& path) const override {
    // Counting comes before the lookup, so a question about an unlisted path counts as well.
    ++reads;
    const auto found = facts.find(path.string());
    return found == facts.end() ? SignatureFacts::unsigned_ : found->second;
  }
};

// A system that answers from lists, counting the event-tap calls.
class ListedSystem final : public LiveSystem {
 public:
  // An empty state stands for a camera that does not tell whether it runs.
  std::vector<std::pair<int, std::optional<bool>>> cameraStates;
  std::vector<AudioProcess> audio;
  std::vector<EventTap> taps;
  // A pid missing here has no known path, so the reader names the program by its number.
  std::map<int, std::string> paths;
  mutable std::atomic<int> tapCalls = 0;

  std::vector<int> cameras() const override {
    std::vector<int> ids;
    for (const auto& [id, running] : cameraStates) ids.push_back(id);
    return ids;
  }
  std::optional<bool> cameraRunning(int camera) const override {
    for (const auto& [id, running] : cameraStates) {
      if (id == camera) return running;
    }
    // An id that is not listed gets the same answer as a camera that does not tell.
    return std::nullopt;
  }
  std::vector<AudioProcess> audioProcesses() const override { return audio; }
  std::vector<EventTap> eventTaps() const override {
    // The count lets a test prove that the reader did not ask for taps at all, which an empty
    // result alone would not show.
    ++tapCalls;
    return taps;
  }
  std::optional<std::string> executablePath(int pid) const override {
    const auto found = paths.find(pid);
    if (found == paths.end()) return std::nullopt;
    return found->second;
  }
};

// The machine's trees, laid out in a temporary folder.
class HostTreesTest : public ::testing::Test {
 protected:
  platform::testing::TemporaryFolder folder;
  // Every reader the fixture makes shares this object, so reads adds up over all of them.
  std::shared_ptr<FactsByPath> signatures = std::make_shared<FactsByPath>();

  // Linux shows an open file as a link at /proc/<pid>/fd/<number>, so holds(100, 7, ...) makes
  // proc/100/fd/7 pointing at the device.
  void holds(int pid, int fd, const std::string& device) {
    folder.link("proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), device);
  }
  // The exe link is how Linux tells a process's program. A process set up without it has no path.
  void runs(int pid, const std::string& program) {
    folder.link("proc/" + std::to_string(pid) + "/exe", program);
  }
  void inputDevice(int event, std::string_view keys) {
    folder.file("sys/class/input/event" + std::to_string(event) + "/device/capabilities/key",
                std::string(keys) + "\n");
  }
  // In a substream such as card0/pcm0c/sub0, the final c of pcm0c means capture, and a p means
  // playback.
  void alsaStatus(const std::string& substream, const std::string& text) {
    folder.file("proc/asound/" + substream + "/status", text);
  }
  // A process whose fd folder cannot be read: as root every folder can, so the folder is then a
  // file in its place.
  void unreadableFds(int pid) {
    if (::geteuid() == 0) {
      folder.file("proc/" + std::to_string(pid) + "/fd", "");
      return;
    }
    // The hidden folder does hold the camera. If it could be read, the camera would count as on,
    // so the tests notice when the permissions are not respected.
    holds(pid, 3, "/dev/video0");
    ::chmod(folder.at("proc/" + std::to_string(pid) + "/fd").c_str(), 0);
  }
  LiveUseReader reader() {
    return LiveUseReader(std::make_shared<HostLiveSystem>(HostLiveSystem::Trees{
                             .proc = folder.at("proc"),
                             .sys = folder.at("sys"),
                             // Nothing listens there, so ALSA is asked.
                             .soundServer = "unix:" + folder.at("no-server")}),
                         signatures);
  }
  static std::vector<std::string> names(const std::vector<LiveProgram>& programs) {
    std::vector<std::string> result;
    for (const LiveProgram& program : programs) result.push_back(program.name);
    return result;
  }
};

TEST_F(HostTreesTest, ACameraIsOnWhileSomeProcessHoldsIt) {
  folder.folder("sys/class/video4linux/video0");
  folder.folder("proc");
  EXPECT_FALSE(reader().cameraOn());
  unreadableFds(50);
  // video01 merely begins with the camera's name, so a prefix comparison would wrongly report the
  // camera as on.
  holds(100, 7, "/dev/video01");
  EXPECT_FALSE(reader().cameraOn());
  holds(120, 4, "/dev/video0");
  // Process 50 is still unreadable, and must not keep the search from reaching process 120.
  EXPECT_TRUE(reader().cameraOn());
  EXPECT_EQ(platform::videoDevices(folder.at("sys")), std::vector<int>{0});
}

TEST_F(HostTreesTest, HoldersOfKeyboardsReadKeys) {
  inputDevice(3, kKeyboardKeys);
  inputDevice(4, kKeyboardKeys);
  inputDevice(5, kMouseKeys);
  unreadableFds(10);
  // One process holds two keyboards but must be listed once.
  holds(200, 4, "/dev/input/event3");
  holds(200, 5, "/dev/input/event4");
  runs(200, "/usr/bin/keytool");
  // The mouse's holder is left out because its device reports no letters.
  holds(300, 4, "/dev/input/event5");
  runs(300, "/usr/bin/mousetool");
  holds(400, 4, "/dev/input/event6");  // a device that tells nothing of its keys

  const std::vector<LiveProgram> readers = reader().keyReaders();
  ASSERT_EQ(names(readers), std::vector<std::string>{"keytool"});
  EXPECT_EQ(readers[0].path, ItemPath("/usr/bin/keytool"));
  EXPECT_EQ(readers[0].bundleID, std::nullopt);
  // The program is not listed in FactsByPath, which therefore answers unsigned, and the reader
  // turns that into notSigned.
  EXPECT_EQ(readers[0].signer, ProgramSigner::of(ProgramSigner::Case::notSigned));
  EXPECT_FALSE(platform::reportsLetterKeys(folder.at("sys"), 5));
}

TEST_F(HostTreesTest, WithoutASoundServerTheRunningAlsaCapturesRecord) {
  // Of the five substreams this one counts fully: it captures, it is RUNNING and it has an owner.
  // The others are playback, only PREPARED, without an owner, and closed.
  alsaStatus("card0/pcm0c/sub0", "state: RUNNING\nowner_pid   : 4242\ntrigger_time: 1.0\n");
  alsaStatus("card0/pcm0p/sub0", "state: RUNNING\nowner_pid   : 7\n");
  alsaStatus("card1/pcm0c/sub0", "state: PREPARED\nowner_pid   : 17\n");
  alsaStatus("card1/pcm1c/sub0", "state: RUNNING\nowner_pid   : 0\n");
  alsaStatus("card1/pcm1c/sub1", "closed\n");
  // The device-level list still holds owner 0. The reader drops it, as no program can be named for
  // it.
  EXPECT_EQ(platform::runningAlsaCaptures(folder.at("proc")), (std::vector<int>{4242, 0}));
  const std::vector<LiveProgram> recording = reader().microphone();
  // Process 4242 has no exe link, so its number serves as its name, and without a path its signer
  // is unknown.
  ASSERT_EQ(names(recording), std::vector<std::string>{"4242"});
  EXPECT_EQ(recording[0].path, std::nullopt);
  EXPECT_EQ(recording[0].signer, ProgramSigner::of(ProgramSigner::Case::unknown));
}

TEST_F(HostTreesTest, AProgramThatEndedIsNamedByItsPid) {
  folder.folder("proc");
  const LiveProgram gone = reader().program(31337);
  EXPECT_EQ(gone, (LiveProgram{.name = "31337",
                               .bundleID = std::nullopt,
                               .path = std::nullopt,
                               .signer = ProgramSigner::of(ProgramSigner::Case::unknown)}));
  // With no path there is nothing to check, so the signature source is not asked.
  EXPECT_EQ(signatures->reads, 0);
}

TEST(LiveUseReaderTest, WithoutKeysNoTapIsAskedFor) {
  auto system = std::make_shared<ListedSystem>();
  // One running camera is enough, even beside one that does not tell and one that is off.
  system->cameraStates = {{1, std::nullopt}, {2, false}, {3, true}};
  system->taps = {{.pid = 5, .enabled = true, .mask = kKeyEventMask}};
  const LiveUseReader reader(system, std::make_shared<FactsByPath>());
  const LiveUse use = reader.now(false);
  EXPECT_TRUE(use.cameraOn);
  EXPECT_TRUE(use.keys.empty());
  EXPECT_EQ(system->tapCalls, 0);
  EXPECT_EQ(reader.now(true).keys.size(), 1u);
  EXPECT_EQ(system->tapCalls, 1);

  // The same reader sees the new list, so it keeps no camera state between calls. A camera that
  // does not tell does not count as on.
  system->cameraStates = {{1, std::nullopt}, {2, false}};
  EXPECT_FALSE(reader.cameraOn());
}

TEST(LiveUseReaderTest, TapsAndAudioProcessesThatCount) {
  auto system = std::make_shared<ListedSystem>();
  // Bits 10, 11 and 12 are macOS's key down, key up and modifier change. Pids 1 and 5 count. Pid
  // 2's tap is disabled, pid 3 watches the mouse, and pid 4 sees modifiers only. Pid 5 has two
  // taps but appears once.
  system->taps = {{.pid = 1, .enabled = true, .mask = 1u << 10},
                  {.pid = 2, .enabled = false, .mask = kKeyEventMask},
                  {.pid = 3, .enabled = true, .mask = kMouseEventMask},
                  {.pid = 4, .enabled = true, .mask = 1u << 12},
                  {.pid = 5, .enabled = true, .mask = 1u << 11},
                  {.pid = 5, .enabled = true, .mask = 1u << 10}};
  // Pid 7 is not recording and pid 0 names no process. Pids 6 and 8 run the same program, so they
  // give one entry.
  system->audio = {{.runningInput = true, .pid = 6},
                   {.runningInput = false, .pid = 7},
                   {.runningInput = true, .pid = 0},
                   {.runningInput = true, .pid = 8}};
  // Pids 2, 3 and 4 have no path, so if one were wrongly counted, its number would show up among
  // the names.
  system->paths = {{1, "/bin/b"}, {5, "/bin/A"}, {6, "/opt/rec"}, {8, "/opt/rec"}};
  const LiveUseReader reader(system, std::make_shared<FactsByPath>());
  std::vector<std::string> keys, mic;
  for (const LiveProgram& program : reader.keyReaders()) keys.push_back(program.name);
  for (const LiveProgram& program : reader.microphone()) mic.push_back(program.name);
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "b"}));
  EXPECT_EQ(mic, std::vector<std::string>{"rec"});
}

TEST(LiveUseReaderTest, TidyDropsRepeatsAndSortsAsAFileBrowser) {
  const auto named = [](const char* name, std::optional<std::string> id = std::nullopt) {
    return LiveProgram{.name = name, .bundleID = std::move(id)};
  };
  std::vector<std::string> order;
  // a10 and other share the bundle ID x, so just a10 stays, while entries without an ID are not
  // taken for repeats of each other. Sorting ignores case and reads digits as numbers: a9 comes
  // before a10, although plain text order would put a10 first.
  for (const LiveProgram& program : LiveUseReader::tidy(
           {named("b"), named("A"), named("a10", "x"), named("a9"), named("other", "x")})) {
    order.push_back(program.name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A", "a9", "a10", "b"}));
}

TEST(LiveUseReaderTest, SignersThroughTheCache) {
  auto fs = std::make_shared<rimvale::MemoryFileSystem>(base::Date(0));
  auto facts = std::make_shared<FactsByPath>();
  const auto signedBy = [](std::optional<std::string> signer, bool apple = false) {
    return SignatureFacts{.state = State::signed_, .signer = std::move(signer), .isApple = apple};
  };
  facts->facts = {
      {"/bin/adhoc", SignatureFacts{.state = State::adHoc}},
      {"/bin/apple", signedBy("Software Signing", true)},
      {"/bin/dev", signedBy("Developer ID Application: Sample Tools Ltd (ABCDE12345)")},
      {"/bin/nameless", signedBy(std::nullopt)},
  };
  // The files must exist in the memory file system too, because the cache is given it and a later
  // rewrite has to be noticed there.
  for (const auto& [path, ignored] : facts->facts) fs->file(path, "x");
  auto cache = std::make_shared<SignatureCache>(LiveUseReader::kSignerLimit);
  const LiveUseReader reader(std::make_shared<ListedSystem>(),
                             std::make_shared<CachedSignatures>(facts, cache, fs));

  EXPECT_EQ(reader.signer(ItemPath("/bin/adhoc")),
            ProgramSigner::of(ProgramSigner::Case::notSigned));
  EXPECT_EQ(reader.signer(ItemPath("/bin/apple")), ProgramSigner::of(ProgramSigner::Case::apple));
  // The certificate name is cut down to the developer: the text before the colon and the code in
  // brackets are dropped.
  EXPECT_EQ(reader.signer(ItemPath("/bin/dev")), ProgramSigner::developer("Sample Tools Ltd"));
  // A signed program whose signer has no name is unknown, not unsigned.
  EXPECT_EQ(reader.signer(ItemPath("/bin/nameless")),
            ProgramSigner::of(ProgramSigner::Case::unknown));
  // Four programs asked about once each make four reads. Asking about /bin/dev again below must
  // leave the count at four.
  EXPECT_EQ(facts->reads, 4);
  EXPECT_EQ(reader.signer(ItemPath("/bin/dev")), ProgramSigner::developer("Sample Tools Ltd"));
  EXPECT_EQ(facts->reads, 4);

  // A program rewritten at its path is read again.
  fs->rewrite("/bin/dev", "new");
  reader.signer(ItemPath("/bin/dev"));
  EXPECT_EQ(facts->reads, 5);

  // The rewritten /bin/dev replaced its old entry, so the size is still 4 and the loop starts with
  // /many/4. It adds exactly as many programs as are needed to fill the cache.
  for (std::size_t i = cache->size(); i < LiveUseReader::kSignerLimit; ++i) {
    fs->file("/many/" + std::to_string(i), "x");
    reader.signer(ItemPath("/many/" + std::to_string(i)));
  }
  EXPECT_EQ(cache->size(), LiveUseReader::kSignerLimit);
  fs->file("/many/last", "x");
  // One program more than fits must push another out, not make the cache grow.
  reader.signer(ItemPath("/many/last"));
  EXPECT_EQ(cache->size(), LiveUseReader::kSignerLimit);
  // The program asked about least recently made the room; the others are still known.
  const int reads = facts->reads;
  // /bin/apple is next in age after /bin/adhoc, so finding it still known shows that just one
  // entry left.
  reader.signer(ItemPath("/bin/apple"));
  reader.signer(ItemPath("/many/4"));
  EXPECT_EQ(facts->reads, reads);
  // This has to come last: reading /bin/adhoc again puts it back into the full cache and pushes
  // out another entry, which could be one of those checked above.
  reader.signer(ItemPath("/bin/adhoc"));
  EXPECT_EQ(facts->reads, reads + 1);
}

}  // namespace
}  // namespace tarvik
