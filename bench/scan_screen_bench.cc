// The scan screen against a plain Qt list view, on Qt's offscreen platform. A done report of
// 10,000 findings shown in the findings list (time to its first paint), scrolled top to bottom
// one viewport at a time and painted after each step, and one finding ignored (at 1,000 and
// 10,000 findings, to show whether its cost grows with them); beside a list view over a
// standard item model with a styled delegate showing the same name and folder of each finding
// (the ignore removes its row). Then the rounds view's cost of one progress publish, painted,
// against the 0.2 s between publishes and a 16.7 ms frame, with the whole window painted and
// with what the publish marked painted, as the event loop paints it. Goals: first paint and
// scrolling within twice the list view's time, an ignore that does not grow with the findings, and
// a publish far below one frame.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CrandleUI/testing/recording_pasteboard.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "Tarvik/screens/scan/findings.h"
#include "Tarvik/screens/scan/scan_view.h"
#include "TarvikCore/testing/english_catalog.h"
#include "bench/bench_size.h"
#include "bench/ratio_reporter.h"
#include "bench/screen_bench.h"

namespace {

using namespace tarvik;

const int kFindings = tarvik::bench::sizeFor(10000, 100);
const QSize kWindow(980, 560);

FileFinding findingAt(int index) {
  const std::string path = "/mac/Users/u/Downloads/folder" + std::to_string(index % 97) + "/file" +
                           std::to_string(index) + ".sh";
  return FileFinding{.path = rimvale::ItemPath(path),
                     .hits = {RuleHit{.rule = "MacOS_Trojan_X", .family = "Trojan X"}},
                     .bytes = 10,
                     .partial = false};
}

// Sorted by path, as a scan's report is.
std::vector<FileFinding> findingsOf(int count) {
  std::vector<FileFinding> findings;
  for (int i = 0; i < count; ++i) findings.push_back(findingAt(i));
  std::ranges::sort(findings, {}, &FileFinding::path);
  return findings;
}

// A model whose scan answers `findings` with no per-place counts, so the screen goes straight
// to the findings list.
struct BenchModel : tarvik::testing::ModelFixture {
  explicit BenchModel(std::vector<FileFinding> findings) {
    sources.scan = [findings = std::move(findings)](
                       const std::vector<Sources::Paths>&, ScanStop&,
                       const std::function<void(const ScanProgress&)>&) {
      ScanReport report;
      report.findings = findings;
      report.checked = static_cast<std::int64_t>(findings.size());
      return report;
    };
    model = makeForScreens();
  }
  void finish() {
    model->startScan(ScanPlan::quick(), false);
    loop.runUntilIdle();
  }
  std::shared_ptr<ScreensModel> model;
};

struct Shown {
  std::unique_ptr<QWidget> window;
  screens::ScanView* view;
};

Shown shownScan(const std::shared_ptr<ScreensModel>& model) {
  auto window = std::make_unique<QWidget>();
  window->setObjectName("tarvik.main");
  auto* view = new screens::ScanView(
      model, {}, std::make_shared<crandle::ui::RecordingPasteboard>(), window.get());
  view->setGeometry(QRect(QPoint(0, 0), kWindow));
  window->resize(kWindow);
  window->show();
  QApplication::processEvents();
  return {std::move(window), view};
}

QListView* listViewOf(int count) {
  auto* items = new QStandardItemModel;
  for (int i = 0; i < count; ++i) {
    const FileFinding finding = findingAt(i);
    auto* item = new QStandardItem(
        QString::fromStdString(screens::shownText(finding.path.name()) + "\n" +
                               screens::shownText(finding.path.parent().string())));
    item->setEditable(false);
    items->appendRow(item);
  }
  return tarvik::bench::plainListView(items);
}

void findingsFirstPaint(benchmark::State& state) {
  const std::vector<FileFinding> findings = findingsOf(kFindings);
  for (auto _ : state) {
    state.PauseTiming();
    BenchModel bench(findings);
    Shown shown = shownScan(bench.model);
    state.ResumeTiming();
    bench.finish();
    QApplication::processEvents();
    shown.window->repaint();
  }
}

void listViewFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<QWidget> window = tarvik::bench::shownWindow(listViewOf(kFindings), kWindow);
    window->repaint();
  }
}

void findingsScroll(benchmark::State& state) {
  BenchModel bench(findingsOf(kFindings));
  Shown shown = shownScan(bench.model);
  bench.finish();
  QApplication::processEvents();
  QScrollBar* bar = shown.view->findings().list().verticalScrollBar();
  for (auto _ : state) tarvik::bench::stepAndPaint(bar, *shown.window);
}

void listViewScroll(benchmark::State& state) {
  QListView* view = listViewOf(kFindings);
  std::unique_ptr<QWidget> window = tarvik::bench::shownWindow(view, kWindow);
  for (auto _ : state) tarvik::bench::stepAndPaint(view->verticalScrollBar(), *window);
}

void findingsIgnore(benchmark::State& state, int count) {
  BenchModel bench(findingsOf(count));
  Shown shown = shownScan(bench.model);
  bench.finish();
  QApplication::processEvents();
  int next = 0;
  for (auto _ : state) {
    const FileFinding finding = findingAt(next++);
    bench.model->ignoreFinding(finding.ignoreKey(), finding.path.name());
    QApplication::processEvents();
    shown.window->repaint();
  }
}

void listViewIgnore(benchmark::State& state, int count) {
  QListView* view = listViewOf(count);
  std::unique_ptr<QWidget> window = tarvik::bench::shownWindow(view, kWindow);
  for (auto _ : state) {
    view->model()->removeRow(0);
    window->repaint();
  }
}

// A running scan's rounds with every place counting, and a publish that moves the first
// place's read count on.
struct RoundsBench {
  RoundsBench() : shown(shownScan(bench.model)) {
    bench.model->scanAreas.set(areas);
    publish();
    // The rows' arrival plays once when a scan starts; a scan's publishes come long after.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 1500) QApplication::processEvents();
  }
  void publish() {
    read[0] += 1234;
    bench.model->scanPhase.set(
        ScanPhase{ScanPhase::Running{ScanProgress(false, 0, read, toRead, toRead)}});
  }
  BenchModel bench{{}};
  Shown shown;
  const std::vector<ScanArea> areas = ScanPlan::quick().areas(bench.sources.roots);
  const std::vector<std::int64_t> toRead = std::vector<std::int64_t>(areas.size(), 1'000'000);
  std::vector<std::int64_t> read = std::vector<std::int64_t>(areas.size(), 0);
};

// The publish, then what it marked for repainting painted as the event loop paints it.
void roundsPublishPainted(benchmark::State& state) {
  RoundsBench rounds;
  for (auto _ : state) {
    rounds.publish();
    QApplication::processEvents();
  }
}

// The publish, then the whole window painted at once.
void roundsPublish(benchmark::State& state) {
  RoundsBench rounds;
  for (auto _ : state) {
    rounds.publish();
    rounds.shown.window->repaint();
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  const std::pair<const char*, void (*)(benchmark::State&)> pairs[] = {
      {"FindingsFirstPaint", findingsFirstPaint},
      {"ListViewFirstPaint", listViewFirstPaint},
      {"FindingsScrollStep", findingsScroll},
      {"ListViewScrollStep", listViewScroll}};
  for (const auto& [name, run] : pairs)
    benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond);
  for (const int count : {kFindings / 10, kFindings}) {
    const std::string at = "At" + std::to_string(count);
    // Fewer ignores than findings, so each one takes a finding still shown.
    benchmark::RegisterBenchmark(("FindingsIgnore" + at).c_str(), findingsIgnore, count)
        ->Iterations(tarvik::bench::sizeFor(200, 1))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ListViewIgnore" + at).c_str(), listViewIgnore, count)
        ->Iterations(tarvik::bench::sizeFor(200, 1))
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("RoundsProgressPublish", roundsPublish)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RoundsProgressPublishPainted", roundsPublishPainted)
      ->Unit(benchmark::kMillisecond);
  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& times = reporter.times();
  for (const char* step : {"FirstPaint", "ScrollStep"}) {
    const auto ours = times.find(std::string("Findings") + step);
    const auto plain = times.find(std::string("ListView") + step);
    if (ours == times.end() || plain == times.end()) continue;
    std::printf("%s: findings list / list view = %.2f (goal: at most 2)\n", step,
                ours->second / plain->second);
  }
  for (const char* list : {"Findings", "ListView"}) {
    const auto small = times.find(std::string(list) + "IgnoreAt1000");
    const auto large = times.find(std::string(list) + "IgnoreAt10000");
    if (small == times.end() || large == times.end()) continue;
    std::printf("%sIgnore: %.3f ms at 1,000 findings, %.3f ms at 10,000, ratio %.2f%s\n", list,
                small->second, large->second, large->second / small->second,
                list == std::string("Findings") ? " (goal: about 1)" : "");
  }
  for (const char* publish : {"RoundsProgressPublish", "RoundsProgressPublishPainted"}) {
    if (const auto time = times.find(publish); time != times.end())
      std::printf("%s: %.3f ms, %.1f %% of a 16.7 ms frame\n", publish, time->second,
                  100 * time->second / 16.7);
  }
  return 0;
}
