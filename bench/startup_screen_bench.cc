// The startup screen against a plain Qt list view, on Qt's offscreen platform: 5,000 entries
// built and laid out (to the first paint), scrolled top to bottom one viewport at a time and
// painted after each step, and the filters switched in turn, beside a list view over a
// standard item model with a styled delegate showing the same name, line and date of each row
// (its filter switch fills the model again with the rows the filter keeps). Goal: each within
// twice the list view's time.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "Tarvik/screens/logic/startup_screen.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "Tarvik/screens/startup/startup_column.h"
#include "Tarvik/screens/startup/startup_view.h"
#include "TarvikCore/testing/english_catalog.h"
#include "bench/bench_size.h"
#include "bench/ratio_reporter.h"
#include "bench/screen_bench.h"

namespace {

using namespace tarvik;
using Filter = StartupList::Filter;

const int kEntries = tarvik::bench::sizeFor(5000, 100);
constexpr double kNow = 800'000'000;
const QSize kWindow(980, 560);
constexpr Filter kFilters[] = {Filter::look, Filter::new_, Filter::noApp, Filter::all};
constexpr Level kLevels[] = {Level::normal, Level::unusual, Level::suspicious, Level::plainScript};

// Entries over a month and a half, every fourth without an owner, the levels in turn.
StartupList benchList() {
  StartupList list{};
  list.now = base::Date(kNow);
  for (int i = 0; i < kEntries; ++i) {
    const std::string name = "com.example.agent" + std::to_string(i);
    StartupItem item = tarvik::testing::agent("/Users/u/Library/LaunchAgents/" + name + ".plist",
                                              "/opt/example/" + name);
    item.added = base::Date(kNow - (i % 45) * 86'400.0 - i);
    if (i % 4 == 0) item.owner = std::nullopt;
    list.entries.push_back(screens::testing::entryAt(kLevels[i % 4], std::move(item)));
  }
  return list;
}

const StartupList& theList() {
  static const StartupList list = benchList();
  return list;
}

// A model holding the list, as the startup screen sees it after a look.
struct BenchModel : tarvik::testing::ModelFixture {
  BenchModel() : model(makeForScreens()) {
    model->startup.set(theList());
    model->area.set(Area::startup);
    model->refreshStartupRows();
  }
  std::shared_ptr<ScreensModel> model;
};

// The content in a window named as the main view, whose space the rows report their frames in.
std::unique_ptr<QWidget> mainWindow(QWidget* content) {
  std::unique_ptr<QWidget> window = tarvik::bench::shownWindow(content, kWindow);
  window->setObjectName("tarvik.main");
  return window;
}

void fillItems(QStandardItemModel& items, Filter filter) {
  items.clear();
  const StartupList& list = theList();
  for (const StartupEntry& entry : list.shown(filter)) {
    auto* item = new QStandardItem(QString::fromStdString(screens::shownText(entry.item.name()) +
                                                          "\n" + screens::rowLine(list, entry) +
                                                          "  " + screens::rowDate(list, entry)));
    item->setEditable(false);
    items.appendRow(item);
  }
}

QListView* listView() {
  auto* items = new QStandardItemModel;
  fillItems(*items, Filter::all);
  return tarvik::bench::plainListView(items);
}

void startupBuild(benchmark::State& state) {
  for (auto _ : state) {
    BenchModel bench;
    std::unique_ptr<QWidget> window = mainWindow(new screens::StartupView(bench.model));
    window->repaint();
  }
}

void listViewBuild(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<QWidget> window = mainWindow(listView());
    window->repaint();
  }
}

void startupScroll(benchmark::State& state) {
  BenchModel bench;
  auto* view = new screens::StartupView(bench.model);
  std::unique_ptr<QWidget> window = mainWindow(view);
  QScrollBar* bar = view->column()->scroll().verticalScrollBar();
  for (auto _ : state) tarvik::bench::stepAndPaint(bar, *window);
}

void listViewScroll(benchmark::State& state) {
  QListView* view = listView();
  std::unique_ptr<QWidget> window = mainWindow(view);
  for (auto _ : state) tarvik::bench::stepAndPaint(view->verticalScrollBar(), *window);
}

void startupFilter(benchmark::State& state) {
  BenchModel bench;
  std::unique_ptr<QWidget> window = mainWindow(new screens::StartupView(bench.model));
  std::size_t next = 0;
  for (auto _ : state) {
    bench.model->filter.set(kFilters[next++ % std::size(kFilters)]);
    window->repaint();
  }
}

void listViewFilter(benchmark::State& state) {
  QListView* view = listView();
  std::unique_ptr<QWidget> window = mainWindow(view);
  auto& items = static_cast<QStandardItemModel&>(*view->model());
  std::size_t next = 0;
  for (auto _ : state) {
    fillItems(items, kFilters[next++ % std::size(kFilters)]);
    window->repaint();
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  screens::testing::useUtc();
  benchmark::Initialize(&argc, argv);
  const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
      {"StartupBuild", startupBuild},         {"ListViewBuild", listViewBuild},
      {"StartupScrollStep", startupScroll},   {"ListViewScrollStep", listViewScroll},
      {"StartupFilterSwitch", startupFilter}, {"ListViewFilterSwitch", listViewFilter}};
  for (const auto& [name, run] : benches)
    benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond);
  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& times = reporter.times();
  for (const char* step : {"Build", "ScrollStep", "FilterSwitch"}) {
    const auto ours = times.find(std::string("Startup") + step);
    const auto plain = times.find(std::string("ListView") + step);
    if (ours == times.end() || plain == times.end()) continue;
    std::printf("%s: startup screen / list view = %.2f (goal: at most 2)\n", step,
                ours->second / plain->second);
  }
  return 0;
}
