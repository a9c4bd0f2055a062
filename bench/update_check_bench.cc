// One update check over 300 apps with their own feeds, each fetch answering after 100 ms with a
// real appcast of 50 items, all answers given from one thread as a network event loop gives
// them. Every question is in flight at once, so the check should last about as long as its
// slowest question; prints the check's time against the 100 ms. Also the time one question's
// own work takes: reading its feed and choosing from it.
//
//   tarvik-bench-update-check [benchmark flags]

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "RimvaleCore/updates/appcast.h"
#include "RimvaleCore/updates/update_check.h"
#include "bench/bench_size.h"
#include "bench/ratio_reporter.h"

namespace {

const int kApps = tarvik::bench::sizeFor(300, 10);
constexpr int kItems = 50;
constexpr auto kAnswerDelay = std::chrono::milliseconds(100);

// A feed of `kItems` releases, newest first, as makers publish them.
base::Bytes appcast(int app) {
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\" "
      "xmlns:sparkle=\"urn:example:appcast-extension\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n<channel>\n<title>App " +
      std::to_string(app) + "</title>\n<language>en</language>\n";
  for (int item = kItems; item > 0; --item) {
    const std::string version = "1." + std::to_string(item);
    feed +=
        "<item>\n<title>Version " + version + "</title>\n" +
        "<pubDate>Tue, 05 Mar 2024 10:00:00 +0000</pubDate>\n"
        "<sparkle:minimumSystemVersion>13.0</sparkle:minimumSystemVersion>\n"
        "<sparkle:releaseNotesLink>https://app" +
        std::to_string(app) + ".example/notes/" + version +
        ".html</sparkle:releaseNotesLink>\n"
        "<description><![CDATA[<h2>Changes</h2><ul><li>Faster start</li></ul>]]></description>\n"
        "<enclosure url=\"https://app" +
        std::to_string(app) + ".example/App-" + version + ".zip\" length=\"" +
        std::to_string(20000000 + item) +
        "\" type=\"application/octet-stream\" sparkle:version=\"" + std::to_string(1000 + item) +
        "\" sparkle:shortVersionString=\"" + version + "\" sparkle:edSignature=\"" +
        std::string(88, 'A') + "\"/>\n</item>\n";
  }
  return base::bytesOf(feed + "</channel>\n</rss>\n");
}

std::vector<rimvale::AppIdentity> feedApps() {
  std::vector<rimvale::AppIdentity> apps;
  for (int i = 0; i < kApps; ++i) {
    const std::string name = "App" + std::to_string(i);
    apps.push_back(rimvale::AppIdentity{
        .path = rimvale::ItemPath("/Applications/" + name + ".app"),
        .bundleID = "com.example." + name,
        .name = name,
        .version = "1.0",
        .build = "1000",
        .signature = {.state = rimvale::SignatureFacts::State::signed_, .teamID = "TEAM123456"},
        .nestedIDs = {},
        .helperTools = {},
        .systemExtensions = {},
        .source = rimvale::AppSource::other,
        .architectures = {"arm64"},
        .ownedByRoot = false,
        .modified = base::Date(),
        .feedURL = "https://app" + std::to_string(i) + ".example/appcast.xml"});
  }
  return apps;
}

// Answers every question kAnswerDelay after it was asked, all from one thread, as an event
// loop of the network does.
class DelayedAnswers {
 public:
  DelayedAnswers() : loop_([this](const std::stop_token& stop) { run(stop); }) {}

  void answerLater(base::Bytes bytes, rimvale::UpdateAnswer answer) {
    {
      const std::lock_guard guard(lock_);
      waiting_.push_back({Clock::now() + kAnswerDelay, std::move(bytes), std::move(answer)});
    }
    due_.notify_all();
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Waiting {
    Clock::time_point due;
    base::Bytes bytes;
    rimvale::UpdateAnswer answer;
  };

  // Answers are due in the order they were asked, so the first waiting is the next due.
  void run(const std::stop_token& stop) {
    std::unique_lock guard(lock_);
    while (due_.wait(guard, stop, [&] { return !waiting_.empty(); })) {
      const Clock::time_point due = waiting_.front().due;
      if (Clock::now() < due) {
        due_.wait_until(guard, stop, due, [] { return false; });
        continue;
      }
      Waiting next = std::move(waiting_.front());
      waiting_.pop_front();
      guard.unlock();
      next.answer(std::move(next.bytes));
      guard.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable_any due_;
  std::deque<Waiting> waiting_;
  std::jthread loop_;  // last: stopped and joined first
};

void BM_UpdateCheck(benchmark::State& state) {
  const std::vector<rimvale::AppIdentity> apps = feedApps();
  std::vector<base::Bytes> feeds;
  for (int i = 0; i < kApps; ++i) feeds.push_back(appcast(i));
  DelayedAnswers answers;
  const rimvale::UpdateFetch fetch = [&](const base::Url& url, rimvale::UpdateAnswer answer) {
    const std::string host = *url.host();
    answers.answerLater(feeds[std::stoul(host.substr(3, host.find('.') - 3))], std::move(answer));
  };
  const rimvale::SystemFacts mac{.macOS = "26.1.0", .arm = true};
  for (auto _ : state) {
    const rimvale::UpdateReport report =
        rimvale::UpdateCheck::run(apps, std::nullopt, mac, std::nullopt, fetch);
    if (report.found.size() != static_cast<std::size_t>(kApps))
      state.SkipWithError("every app should have an update");
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_UpdateCheck)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(tarvik::bench::sizeFor(10, 1));

// The work of one answered question on its own thread: reading its feed and choosing from it.
void BM_OneFeed(benchmark::State& state) {
  const base::Bytes feed = appcast(7);
  const rimvale::SystemFacts mac{.macOS = "26.1.0", .arm = true};
  const std::optional<std::string> installed = "1.0";
  for (auto _ : state) {
    const auto parsed = rimvale::Appcast::parse(feed);
    const auto& items = std::get<std::vector<rimvale::AppcastItem>>(parsed);
    benchmark::DoNotOptimize(rimvale::Appcast::best(items, mac, installed));
  }
}
BENCHMARK(BM_OneFeed)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto check = reporter.times().find("BM_UpdateCheck");
  if (check != reporter.times().end())
    std::printf("check time / slowest question (100 ms) = %.3f (goal: under 1.5)\n",
                check->second / 100.0);
  return 0;
}
