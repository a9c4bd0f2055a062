// Live folder watches over inotify: folders that appear later, folders made below a watched
// one, links, batches under an injected clock, overflows, stopping, and the downloads check on
// the demo Mac.

#include "mac-adapters/watch/folder_watch.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "RimvaleCore/files/roots.h"
#include "TarvikCore/watch/watch_queue.h"
#include "TarvikCore/watch/watch_rule.h"
#include "base/mutex.h"
#include "demo/demo_mac.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using platform::FileEvent;
using platform::testing::TemporaryFolder;
using rimvale::ItemPath;
using Lists = std::vector<std::vector<ItemPath>>;

// An upper limit for waits on real events. A wait ends as soon as its condition holds, so a
// passing test does not spend this time.
constexpr auto kPatience = std::chrono::seconds(20);

// Everything a watch heard, with the clock's time of each call.
class HeardLog {
 public:
  // A test with a scripted clock passes that clock here too, so that the recorded times are on the
  // same scale as the watch's own.
  explicit HeardLog(FolderWatch::Clock clock = FolderWatch::steadyClock())
      : clock_(std::move(clock)) {}

  // The closure keeps a pointer to this log, so the log has to outlive the watch. The tests
  // declare the log first, which destroys it last.
  FolderWatch::Heard closure() {
    return [this](const std::vector<ItemPath>& paths) {
      const base::MutexLock guard(mutex_);
      lists_.push_back(paths);
      times_.push_back(clock_());
      changed_.notify_all();
    };
  }
  // Waits, with a generous limit, until `done` holds for what was heard.
  bool waitFor(const std::function<bool(const Lists&)>& done) {
    base::MutexLock held(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The condition is checked before each wait, so what was heard earlier counts too, and
    // waitUntil ends the loop at the deadline. `done` runs with the mutex held: it must work on
    // the lists it is given and not call lists() or count(), which would lock again.
    while (!done(lists_) && held.waitUntil(changed_, deadline)) {
    }
    return done(lists_);
  }
  bool waitForPath(const ItemPath& path) {
    return waitFor([&](const Lists& lists) { return countIn(lists, path) > 0; });
  }
  Lists lists() const {
    const base::MutexLock guard(mutex_);
    // Hands out a copy, so a caller can go through it while the watch's thread goes on adding.
    return lists_;
  }
  std::vector<double> times() const {
    const base::MutexLock guard(mutex_);
    return times_;
  }
  std::size_t count(const ItemPath& path) const { return countIn(lists(), path); }
  bool heardInside(const ItemPath& folder) const {
    for (const auto& list : lists()) {
      for (const ItemPath& path : list) {
        if (path.isSameOrInside(folder)) return true;
      }
    }
    return false;
  }

  // Static and given its lists, so that it can be used inside waitFor, where the mutex is already
  // held.
  static std::size_t countIn(const Lists& lists, const ItemPath& path) {
    std::size_t count = 0;
    for (const auto& list : lists) count += std::count(list.begin(), list.end(), path);
    return count;
  }

 private:
  FolderWatch::Clock clock_;
  mutable base::Mutex mutex_;
  std::condition_variable changed_;
  Lists lists_ TARVIK_GUARDED_BY(mutex_);
  std::vector<double> times_ TARVIK_GUARDED_BY(mutex_);
};

// The kernel's events, with events handed in by the test on top and a record of what was
// watched as part of the stream (waiters add to a mask; stream watches never do).
class InjectingEvents final : public platform::FileEventSource {
 public:
  InjectingEvents() : kernel_(platform::openFileEvents()) {}

  int watch(int folderFd, std::uint32_t mask) override {
    if (!(mask & IN_MASK_ADD)) ++streamWatches_;
    return kernel_->watch(folderFd, mask);
  }
  void unwatch(int watch) override { kernel_->unwatch(watch); }
  std::vector<FileEvent> next(std::optional<std::chrono::nanoseconds> timeout) override {
    {
      // The lock covers just the look at the injected batch. Held through the kernel's wait below,
      // it would keep inject from handing anything in.
      const base::MutexLock guard(mutex_);
      // The exchange leaves the store empty, so a batch is given out once.
      if (!injected_.empty()) return std::exchange(injected_, {});
    }
    return kernel_->next(timeout);
  }
  void wake() override { kernel_->wake(); }

  // Replaces a batch that has not been fetched yet, so a test should see one batch take effect
  // before it hands in the next.
  void inject(std::vector<FileEvent> events) {
    {
      const base::MutexLock guard(mutex_);
      injected_ = std::move(events);
    }
    // Comes after the batch is stored: the wake ends a wait in the kernel's next, and the call
    // after that finds the batch. Woken first, the watch could look, find nothing and go back to
    // waiting.
    kernel_->wake();
  }
  int streamWatches() const { return streamWatches_; }

 private:
  std::unique_ptr<platform::FileEventSource> kernel_;
  base::Mutex mutex_;
  std::vector<FileEvent> injected_ TARVIK_GUARDED_BY(mutex_);
  // Counted in calls the watch makes and read by the test's thread, hence atomic.
  std::atomic<int> streamWatches_ = 0;
};

// Events at given moments of a clock that only their source moves: a wait for events moves
// the clock to the next step's moment when it comes within the wait's time-out, and else by
// the time-out.
class ScriptedEvents final : public platform::FileEventSource {
 public:
  // One batch and its moment in seconds. Steps have to be given in rising order, as next looks at
  // the front one alone.
  struct Step {
    double at;
    std::vector<FileEvent> events;
  };
  ScriptedEvents(std::shared_ptr<std::atomic<double>> now, std::deque<Step> steps)
      : now_(std::move(now)), steps_(std::move(steps)) {}

  // Numbers count up from 1, so a scripted event that names watch 1 belongs to the first watch
  // asked for.
  int watch(int, std::uint32_t) override { return ++watches_; }
  void unwatch(int) override {}
  std::vector<FileEvent> next(std::optional<std::chrono::nanoseconds> timeout) override {
    base::MutexLock held(mutex_);
    const double wait = timeout ? std::chrono::duration<double>(*timeout).count() : 0;
    // With the clock at 0.1 and a time-out of 0.9, a step at 0.2 falls within the wait: the clock
    // moves to 0.2 and its events are returned. Without a time-out the next step is taken however
    // far off it is. The max keeps the clock from going back when a step's moment has already
    // passed.
    if (!steps_.empty() && (!timeout || steps_.front().at <= *now_ + wait)) {
      *now_ = std::max(now_->load(), steps_.front().at);
      std::vector<FileEvent> events = std::move(steps_.front().events);
      steps_.pop_front();
      return events;
    }
    // No step comes within the wait, so the clock jumps by the whole time-out and the call returns
    // at once. No real time is spent.
    if (timeout) {
      *now_ = *now_ + wait;
      return {};
    }
    while (!rung_) held.wait(woken_);
    // Cleared here and not before the wait, so a wake that came before the wait began still ends
    // it.
    rung_ = false;
    return {};
  }
  void wake() override {
    const base::MutexLock guard(mutex_);
    rung_ = true;
    woken_.notify_all();
  }

 private:
  std::shared_ptr<std::atomic<double>> now_;
  base::Mutex mutex_;
  std::condition_variable woken_;
  std::deque<Step> steps_ TARVIK_GUARDED_BY(mutex_);
  bool rung_ TARVIK_GUARDED_BY(mutex_) = false;
  int watches_ = 0;
};

// The kernel's events, where a watch asked for once `hold` was called does not return until
// `release`, as a call on a stalled volume does not; tells when the watch let go of it.
class StallingEvents final : public platform::FileEventSource {
 public:
  // Shared by the test and the source through a shared_ptr, because the test still reads `ended`
  // after the source is destroyed.
  struct Stall {
    base::Mutex lock;
    std::condition_variable changed;
    bool holding TARVIK_GUARDED_BY(lock) = false;
    bool held TARVIK_GUARDED_BY(lock) = false;   // a call waits
    bool ended TARVIK_GUARDED_BY(lock) = false;  // the source was let go

    // Holds up the watches asked for from now on; those already made are not touched.
    void hold() {
      const base::MutexLock guard(lock);
      holding = true;
    }
    void release() {
      const base::MutexLock guard(lock);
      holding = false;
      changed.notify_all();
    }
    // Waits, with a generous limit, until `flag` is set.
    bool waitFor(bool Stall::*flag) {
      base::MutexLock waiting(lock);
      const auto deadline = std::chrono::steady_clock::now() + kPatience;
      // The pointer to member lets one wait serve both `held` and `ended`. The flag is read under
      // the lock before each wait, so a change that came early is not missed.
      while (!(this->*flag) && waiting.waitUntil(changed, deadline)) {
      }
      return this->*flag;
    }
  };

  explicit StallingEvents(std::shared_ptr<Stall> stall)
      : stall_(std::move(stall)), kernel_(platform::openFileEvents()) {}
  ~StallingEvents() override {
    // A destructor's body runs before the members go, so the stall can still be reached here to
    // tell the test.
    const base::MutexLock guard(stall_->lock);
    stall_->ended = true;
    stall_->changed.notify_all();
  }

  int watch(int folderFd, std::uint32_t mask) override {
    {
      base::MutexLock waiting(stall_->lock);
      // Set only when the call is really about to wait, and announced before it does, so a test
      // that sees `held` knows the thread is stuck here. The wait gives up the lock, which lets
      // release take it.
      stall_->held = stall_->holding;
      stall_->changed.notify_all();
      while (stall_->holding) waiting.wait(stall_->changed);
      stall_->held = false;
    }
    // Asked of the kernel after the lock is given up, so a slow call there does not block the
    // test's own use of the stall.
    return kernel_->watch(folderFd, mask);
  }
  void unwatch(int watch) override { kernel_->unwatch(watch); }
  std::vector<FileEvent> next(std::optional<std::chrono::nanoseconds> timeout) override {
    return kernel_->next(timeout);
  }
  void wake() override { kernel_->wake(); }

 private:
  const std::shared_ptr<Stall> stall_;
  const std::unique_ptr<platform::FileEventSource> kernel_;
};

// A Mac laid out by hand in a temporary folder, reached as the demo Mac is.
class FolderWatchTest : public ::testing::Test {
 protected:
  // The Mac path of an entry below the folder.
  static ItemPath at(std::string_view relative) { return ItemPath().appending(relative); }
  // Without `events` the watch runs on the kernel's own. The interval of 0.05 seconds keeps
  // batches short, and `log` has to outlive the watch that is returned.
  std::unique_ptr<FolderWatch> watch(std::vector<ItemPath> folders, HeardLog& log,
                                     std::unique_ptr<platform::FileEventSource> events = nullptr) {
    if (!events) events = platform::openFileEvents();
    return std::make_unique<FolderWatch>(mac, std::move(folders), 0.05, log.closure(),
                                         std::move(events), FolderWatch::steadyClock());
  }
  void rename(std::string_view from, std::string_view to) const {
    std::filesystem::rename(folder.at(from), folder.at(to));
  }

  TemporaryFolder folder;
  // Built from folder.path(), so `folder` has to stay declared above it: members are initialised
  // in the order of their declaration.
  std::shared_ptr<const rimvale::DiskFileSystem> mac =
      rimvale::DiskFileSystem::mountedMac(folder.path());
};

TEST_F(FolderWatchTest, AFolderThatAppearsIsAnnouncedWithWhatItHoldsThenWatched) {
  folder.folder("home");
  HeardLog log;
  auto events = std::make_unique<InjectingEvents>();
  const InjectingEvents& kernel = *events;
  const auto watching = watch({at("home/W")}, log, std::move(events));
  // home/W does not exist yet. Whatever the watch has set up to learn of its coming adds to a mask
  // and is not counted as a stream.
  EXPECT_EQ(kernel.streamWatches(), 0);

  folder.file("elsewhere/W/one", "1");
  folder.file("elsewhere/W/two", "2");
  // Filled elsewhere and renamed into place, the folder appears with both files in it. No event
  // will tell of them, so the watch has to look inside.
  rename("elsewhere/W", "home/W");
  ASSERT_TRUE(log.waitForPath(at("home/W")));
  const std::vector<ItemPath> first = log.lists().front();
  // The folder and its contents come in one call, the folder first. The files are compared as a
  // set because a listing has no fixed order.
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], at("home/W"));
  EXPECT_EQ((std::set<ItemPath>(first.begin() + 1, first.end())),
            (std::set<ItemPath>{at("home/W/one"), at("home/W/two")}));

  folder.file("home/W/later", "3");
  ASSERT_TRUE(log.waitForPath(at("home/W/later")));
  EXPECT_GT(kernel.streamWatches(), 0);
  for (const char* path : {"home/W", "home/W/one", "home/W/two"}) {
    // Once each: starting the stream on the new folder must not announce again what the first list
    // already held.
    EXPECT_EQ(log.count(at(path)), 1u) << path;
  }
}

TEST_F(FolderWatchTest, FoldersMadeLaterFilesMovedInAndAFolderMadeAgainAreWatched) {
  folder.folder("Downloads");
  HeardLog log;
  const auto watching = watch({at("Downloads")}, log);

  // n2 and the file may be there before the watch has got hold of n1, in which case no event tells
  // of them. They have to be found by looking through the new folder.
  std::filesystem::create_directories(folder.at("Downloads/n1/n2"));
  folder.file("Downloads/n1/n2/deep.pkg", "x");
  ASSERT_TRUE(log.waitForPath(at("Downloads/n1/n2/deep.pkg")));

  folder.file("outside/moved.pkg", "x");
  // A rename into the folder writes nothing there, so the watch has to take notice of entries that
  // are moved in, not just of files created or written.
  rename("outside/moved.pkg", "Downloads/moved.pkg");
  ASSERT_TRUE(log.waitForPath(at("Downloads/moved.pkg")));

  // An inotify watch follows the folder itself, not its path. After the rename, events from below
  // must be reported under the new name.
  rename("Downloads/n1", "Downloads/renamed");
  folder.file("Downloads/renamed/n2/after-rename", "x");
  ASSERT_TRUE(log.waitForPath(at("Downloads/renamed/n2/after-rename")));

  // Deleting a folder ends the kernel's watch on it. The new folder of the same name is another
  // one, and has to be announced before the test counts on its being watched.
  std::filesystem::remove_all(folder.at("Downloads"));
  folder.folder("Downloads");
  ASSERT_TRUE(log.waitForPath(at("Downloads")));
  folder.file("Downloads/again.pkg", "x");
  ASSERT_TRUE(log.waitForPath(at("Downloads/again.pkg")));
}

TEST_F(FolderWatchTest, AFolderGivenThroughALinkIsHeardUnderItsGivenPathAndNeverItself) {
  folder.folder("real/F");
  // The link's text is relative to home, where the link lies, and so leads to real/F.
  folder.link("home/L", "../real/F");
  HeardLog log;
  const auto watching = watch({at("home/L")}, log);

  // A change of mode is an event on the watched folder itself, which must not be passed on. It
  // comes before the file is made, so by the time x is heard the check for zero below means
  // something.
  ASSERT_EQ(::chmod(folder.at("real/F").c_str(), 0750), 0);
  folder.file("real/F/x", "x");
  ASSERT_TRUE(log.waitForPath(at("home/L/x")));
  EXPECT_FALSE(log.heardInside(at("real")));
  EXPECT_EQ(log.count(at("home/L")), 0u);
}

TEST_F(FolderWatchTest, ChangesAfterAQuietSpellGoOutAtOnceAndTheRestTogether) {
  folder.folder("W");
  // One clock for three users: the scripted source moves it, and the watch and the log read it.
  const auto now = std::make_shared<std::atomic<double>>(0.0);
  const FolderWatch::Clock clock = [now] { return now->load(); };
  const auto created = [](const char* name) {
    return std::vector<FileEvent>{{.watch = 1, .mask = IN_CREATE, .name = name}};
  };
  // With an interval of 1.0, "a" at 0.0 follows a quiet spell and goes out at once. The changes at
  // 0.1, 0.2 and 0.3 are held until 1.0 and go out as one list, "a" among them since it changed
  // again. By 5.0 the interval is long over, so "e" does not wait.
  auto events =
      std::make_unique<ScriptedEvents>(now, std::deque<ScriptedEvents::Step>{{0.0, created("a")},
                                                                             {0.1, created("b")},
                                                                             {0.2, created("a")},
                                                                             {0.3, created("c")},
                                                                             {5.0, created("e")}});
  HeardLog log(clock);
  FolderWatch watching(mac, {at("W")}, 1.0, log.closure(), std::move(events), clock);

  ASSERT_TRUE(log.waitFor([](const Lists& lists) { return lists.size() == 3; }));
  EXPECT_EQ(log.lists(), (Lists{{at("W/a")}, {at("W/b"), at("W/a"), at("W/c")}, {at("W/e")}}));
  const std::vector<double> times = log.times();
  EXPECT_DOUBLE_EQ(times[0], 0.0);
  // Reached by adding time-outs to the clock (0.3 and then about 0.7), so rounding is allowed for.
  // The other two moments are set straight from a step and are exact.
  EXPECT_NEAR(times[1], 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(times[2], 5.0);
}

TEST_F(FolderWatchTest, AnOverflowHearsEveryPathBelowThePresentFoldersOnce) {
  folder.file("W/a", "x");
  folder.file("W/sub/b", "x");
  folder.link("W/link", "sub");
  HeardLog log;
  auto events = std::make_unique<InjectingEvents>();
  InjectingEvents& kernel = *events;
  // Missing is never made, so the answer to the overflow has to cope with a watched folder that is
  // not there.
  const auto watching = watch({at("W"), at("Missing")}, log, std::move(events));

  // The kernel reports an overflow with watch -1 and no name: events were lost, and nothing tells
  // which. So all that lies below the folders has to be taken as changed.
  kernel.inject({{.watch = -1, .mask = IN_Q_OVERFLOW, .name = ""}});
  const std::vector<ItemPath> expected{at("W/a"), at("W/link"), at("W/sub"), at("W/sub/b")};
  ASSERT_TRUE(log.waitFor([&](const Lists& lists) {
    return std::all_of(expected.begin(), expected.end(),
                       [&](const ItemPath& path) { return HeardLog::countIn(lists, path) > 0; });
  }));
  for (const ItemPath& path : expected) EXPECT_EQ(log.count(path), 1u) << path;
  // The link itself is a path below W and is heard, but it is not gone through, or b would be
  // heard a second time under it.
  EXPECT_FALSE(log.heardInside(at("W/link/b")));

  // The streams have to go on working after an overflow, in subfolders too.
  folder.file("W/sub/after", "x");
  ASSERT_TRUE(log.waitForPath(at("W/sub/after")));
}

TEST_F(FolderWatchTest, StopEndsEveryCallEvenDuringABurst) {
  folder.folder("W");
  std::atomic<bool> stopReturned = false;
  std::atomic<bool> heardAfterStop = false;
  std::atomic<int> calls = 0;
  FolderWatch watching(mac, {at("W")}, 0.01, [&](const std::vector<ItemPath>&) {
    // The flag is set right after stop returns, so a call that begins later than that gives itself
    // away here.
    if (stopReturned) heardAfterStop = true;
    ++calls;
    // Makes it likely that stop comes while a call is running, the case in which it has to wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a slow listener
  });
  std::atomic<bool> writing = true;
  // Writes until the watch has been stopped: a burst that ended first could be heard in fewer
  // than three calls, and the wait below would never end.
  std::thread writer([&] {
    for (int i = 0; writing; ++i) folder.file("W/f" + std::to_string(i), "x");
  });
  while (calls < 3) std::this_thread::yield();
  watching.stop();
  stopReturned = true;
  // A second stop has to be harmless, as owners may call it before the destructor does.
  watching.stop();
  writing = false;
  // The writer uses `folder` and `writing` by reference and has to end before they do.
  writer.join();
  EXPECT_FALSE(heardAfterStop);
}

TEST_F(FolderWatchTest, StopFromInsideHeardReturns) {
  folder.folder("W");
  std::atomic<FolderWatch*> self = nullptr;
  struct Calls {
    base::Mutex lock;
    std::condition_variable changed;
    int heard TARVIK_GUARDED_BY(lock) = 0;
  } calls;
  auto watching = std::make_unique<FolderWatch>(mac, std::vector<ItemPath>{at("W")}, 0.01,
                                                [&](const std::vector<ItemPath>&) {
                                                  // Runs on the watch's own thread, so a stop that
                                                  // waited for that thread to end would wait for
                                                  // itself.
                                                  self.load()->stop();
                                                  const base::MutexLock guard(calls.lock);
                                                  // Counted after the inner stop, so a count above
                                                  // zero shows that stop came back.
                                                  ++calls.heard;
                                                  calls.changed.notify_all();
                                                });
  // Set before the first file is made. No change can be heard until then, so the closure does not
  // load a null pointer.
  self = watching.get();
  folder.file("W/one", "x");
  folder.file("W/two", "x");
  {
    base::MutexLock held(calls.lock);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (calls.heard == 0 && held.waitUntil(calls.changed, deadline)) {
    }
    ASSERT_GT(calls.heard, 0);
  }
  watching->stop();
  watching.reset();
  const base::MutexLock guard(calls.lock);
  // Two files were made but one call is right: either both were in the first list, or the stop
  // inside that call kept the second from being heard.
  EXPECT_EQ(calls.heard, 1);
}

// The watch's thread held up in a read of a stalled volume (the watch of a new folder does not
// return): stop returns all the same and lets go of `heard`, which is never called after, and
// the thread ends once the read returns.
TEST_F(FolderWatchTest, StopDoesNotWaitForAReadOfTheMacThatHangs) {
  folder.folder("W");
  const auto stall = std::make_shared<StallingEvents::Stall>();
  const auto stopped = std::make_shared<std::atomic<bool>>(false);  // set once stop returned
  const auto heardAfterStop = std::make_shared<std::atomic<bool>>(false);
  auto listener = std::make_shared<int>(0);  // what `heard` holds, and only it
  const std::weak_ptr<int> kept = listener;
  auto watching = std::make_unique<FolderWatch>(
      mac, std::vector<ItemPath>{at("W")}, 0.01,
      [listener = std::exchange(listener, nullptr), stopped,
       heardAfterStop](const std::vector<ItemPath>&) {
        if (*stopped) *heardAfterStop = true;
      },
      std::make_unique<StallingEvents>(stall), FolderWatch::steadyClock());

  // Called once the watch is built, so that the stall catches a later watch, the one on the new
  // folder W/sub.
  stall->hold();
  folder.folder("W/sub");
  ASSERT_TRUE(stall->waitFor(&StallingEvents::Stall::held)) << "the new folder's watch was asked";
  // Run on another thread so that a stop that hangs shows as a failed expectation after the time
  // limit. The release below then lets it finish, and the test still ends.
  auto stopping = std::async(std::launch::async, [&] { watching->stop(); });
  const bool returned = stopping.wait_for(kPatience) == std::future_status::ready;
  EXPECT_TRUE(returned) << "stop waited for the stalled read";
  // The exchange above left the closure as the one owner of the listener, so an expired pointer
  // proves that the closure was destroyed, here while the thread is still stuck.
  EXPECT_TRUE(kept.expired()) << "stop let go of heard while the read was held up";
  *stopped = true;
  // Comes after `stopped` is set, so a call made by the freed thread would be caught.
  stall->release();
  stopping.wait();
  watching.reset();
  EXPECT_TRUE(stall->waitFor(&StallingEvents::Stall::ended)) << "the thread ended after the read";
  EXPECT_FALSE(*heardAfterStop);
}

// The downloads check on the demo Mac: heard paths mapped to their targets and queued.
TEST(FolderWatchDemoMacTest, AFinishedDownloadIsCheckedOnceAndLinksOutAreNeverHeard) {
  TemporaryFolder folder;
  ASSERT_EQ(demo::layOutDemoMac(folder.at("mac"), demo::Layout::fresh), std::nullopt);
  const std::string base = folder.at("mac");
  const auto mac = rimvale::DiskFileSystem::mountedMac(base);
  const WatchRule rule = WatchRule::forHome(demo::demoMacRoots().home);
  const auto host = [&](const ItemPath& path) { return base + path.string(); };
  folder.folder("host-outside");
  // A link in Downloads that leads out of the Mac to a folder of the host. Changes behind it must
  // not be heard.
  std::filesystem::create_symlink(folder.at("host-outside"), host(rule.downloads.appending("out")));

  // The watch's thread fills the queue and the test empties it, hence the lock.
  struct Queued {
    base::Mutex lock;
    WatchQueue queue TARVIK_GUARDED_BY(lock);
  } queued;
  HeardLog log;
  const FolderWatch::Heard record = log.closure();
  FolderWatch watching(mac, rule.folders(), 0.1, [&](const std::vector<ItemPath>& paths) {
    std::vector<ItemPath> targets;
    for (const ItemPath& path : paths) {
      if (const auto target = rule.target(path)) targets.push_back(target->path);
    }
    {
      const base::MutexLock guard(queued.lock);
      queued.queue.add(targets);
    }
    // Recorded last, so a path that shows up in the log already has its target in the queue.
    record(paths);
  });

  const auto copy = [&](const ItemPath& path) {
    std::ofstream out(host(path), std::ios::binary);
    // 64 flushed writes of 4096 bytes make a stream of changes to one file, which may reach the
    // closure in several calls. The queue still has to give the file once.
    for (int i = 0; i < 64; ++i) out << std::string(4096, 'x') << std::flush;
  };
  copy(rule.downloads.appending("Installer.pkg"));
  copy(rule.downloads.appending("Installer.pkg.crdownload"));
  // Written by its host path, behind the link. It is made before .settled, so a wrongly followed
  // link would have been noticed by the time the wait ends.
  std::ofstream(folder.at("host-outside/planted.pkg")) << "x";
  // Events arrive in order: once this is heard, everything before it was.
  std::filesystem::create_directory(host(rule.downloads.appending(".settled")));
  ASSERT_TRUE(log.waitForPath(rule.downloads.appending(".settled")));
  // No call comes after stop, so nothing is added while the queue is emptied below.
  watching.stop();

  const base::MutexLock guard(queued.lock);
  std::vector<ItemPath> toCheck;
  while (const auto next = queued.queue.next()) toCheck.push_back(*next);
  // One entry for all the writes, and none for the .crdownload name or the .settled folder.
  EXPECT_EQ(toCheck, std::vector<ItemPath>{rule.downloads.appending("Installer.pkg")});
  EXPECT_EQ(queued.queue.finish(), std::nullopt);
  EXPECT_FALSE(log.heardInside(rule.downloads.appending("out/planted.pkg")));
}

}  // namespace
}  // namespace tarvik
