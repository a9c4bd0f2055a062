// The Access area against a Qt item view. A board of nine tabs with 1,000 entries each: a click
// on the next kind's chip until the tab is painted, beside a list view over a standard item
// model with a styled delegate refilled with the same rows per tab and painted (goal: a tab
// switch within twice the list view's time); and a live refresh that changes one entry of the
// shown tab, painted, at 100 and at 1,000 entries a tab (goal: a cost that does not grow with
// the rows, once the model's own cost of freeing the board it replaces is taken off). Runs on Qt's
// offscreen platform over the model on its manual loop.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CrandleUI/chip_picker.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/access/access_view.h"
#include "Tarvik/screens/logic/access_row.h"
#include "TarvikCore/text/text_catalog.h"
#include "base/enum_table.h"
#include "bench/ratio_reporter.h"
#include "mac-adapters/text/catalog_search.h"

namespace {

using namespace tarvik;

constexpr int kKinds = 9;
const QSize kWindow(980, 640);

AccessEntry benchEntry(AccessKind kind, int i) {
  const std::string name = std::string(base::rawText(kind)) + " app " + std::to_string(10000 + i);
  return AccessEntry{.name = name,
                     .app = rimvale::ItemPath("/Applications/" + name + ".app"),
                     .client = GrantClient::bundleID("com.example.app" + std::to_string(i)),
                     .standing = AccessStanding::allowed,
                     .changed = base::Date(700'000'000 + i)};
}

AccessBoard benchBoard(int entries) {
  AccessBoard board;
  for (const AccessKind kind : base::allCases<AccessKind>()) {
    AccessTab tab{.kind = kind,
                  .reading = AccessReading::read(GrantScope::everyAccount),
                  .sections = {},
                  .allowed = entries};
    for (int i = 0; i < entries; ++i)
      tab.sections[AccessSectionKind::allowed].push_back(benchEntry(kind, i));
    board.tabs[kind] = std::move(tab);
  }
  return board;
}

// A model over recording sources whose access read gives an empty list, and the view shown.
struct Shown : tarvik::testing::ModelFixture {
  explicit Shown(int entries) {
    sources.access = [] { return AccessList(); };
    sources.grants = [](bool, base::Date at) { return GrantRead::off(at); };
    sources.accessFacts = [](const GrantRead&, const LiveUse& live) {
      return AccessFacts{
          .apps = {}, .requirement = {}, .lastSeen = {}, .live = live, .selfIDs = {}};
    };
    sources.managed = [] { return std::optional<bool>(false); };
    sources.fullDiskAccess = [] { return true; };
    sources.liveUse = [](bool) { return LiveUse::none; };
    model = makeForScreens();
    window = std::make_unique<QWidget>();
    window->resize(kWindow);
    view = new screens::AccessView(model, window.get());
    view->setGeometry(QRect(QPoint(0, 0), kWindow));
    window->show();
    loop.runUntilIdle();
    board = benchBoard(entries);
    model->accessBoard.set(board);
    QApplication::processEvents();
  }

  std::shared_ptr<ScreensModel> model;
  std::unique_ptr<QWidget> window;
  screens::AccessView* view;
  AccessBoard board;
};

void accessTabSwitch(benchmark::State& state) {
  Shown shown(1000);
  std::size_t next = 1;
  for (auto _ : state) {
    shown.view->chips()->choose(next);
    shown.window->repaint();
    next = (next + 1) % kKinds;
  }
}

void listViewTabSwitch(benchmark::State& state) {
  const AccessBoard board = benchBoard(1000);
  auto window = std::make_unique<QWidget>();
  window->resize(kWindow);
  auto* view = new QListView(window.get());
  auto* items = new QStandardItemModel(view);
  view->setModel(items);
  view->setItemDelegate(new QStyledItemDelegate(view));
  view->setGeometry(QRect(QPoint(0, 0), kWindow));
  window->show();
  QApplication::processEvents();
  const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  int next = 1;
  for (auto _ : state) {
    const AccessTab& tab = board.tab(base::allCases<AccessKind>()[std::size_t(next)]);
    items->clear();
    for (const AccessEntry& entry : tab.section(AccessSectionKind::allowed)) {
      QString text = QString::fromStdString(entry.name);
      for (const auto& line : screens::accessRowLines(entry, board.at)) {
        text += '\n' + QString::fromStdString(line.text);
      }
      auto* item = new QStandardItem(icon, text);
      item->setEditable(false);
      items->appendRow(item);
    }
    window->repaint();
    next = (next + 1) % kKinds;
  }
}

void accessRefresh(benchmark::State& state) {
  Shown shown(static_cast<int>(state.range(0)));
  AccessBoard board = shown.board;
  std::vector<AccessEntry>& entries =
      board.tabs[AccessKind::camera].sections[AccessSectionKind::allowed];
  int round = 0;
  for (auto _ : state) {
    // The model builds each new board anew; only handing it over and painting it is timed.
    state.PauseTiming();
    entries[1].changed = base::Date(750'000'000 + ++round);
    AccessBoard next = board;
    state.ResumeTiming();
    shown.model->accessBoard.set(std::move(next));
    shown.window->repaint();
  }
}

// What publishing a new board costs the model alone: freeing the board it replaces.
void boardFree(benchmark::State& state) {
  const AccessBoard board = benchBoard(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<AccessBoard>(board);
    state.ResumeTiming();
    copy.reset();
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  tarvik::useLiveTextSearches();
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("AccessTabSwitch", accessTabSwitch)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("ListViewTabSwitch", listViewTabSwitch)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  for (const int entries : {100, 1000})
    benchmark::RegisterBenchmark(("AccessRefresh/" + std::to_string(entries)).c_str(),
                                 accessRefresh)
        ->Arg(entries)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  for (const int entries : {100, 1000})
    benchmark::RegisterBenchmark(("BoardFree/" + std::to_string(entries)).c_str(), boardFree)
        ->Arg(entries)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& times = reporter.times();
  if (times.count("AccessTabSwitch") && times.count("ListViewTabSwitch"))
    std::printf("tab switch: access view / list view = %.2f (goal: at most 2)\n",
                times.at("AccessTabSwitch") / times.at("ListViewTabSwitch"));
  if (times.count("AccessRefresh/100") && times.count("AccessRefresh/1000")) {
    std::printf("refresh: 1,000 entries / 100 entries = %.2f\n",
                times.at("AccessRefresh/1000") / times.at("AccessRefresh/100"));
    if (times.count("BoardFree/100") && times.count("BoardFree/1000"))
      std::printf("refresh less freeing the old board: 1,000 / 100 = %.2f (goal: about 1)\n",
                  (times.at("AccessRefresh/1000") - times.at("BoardFree/1000")) /
                      (times.at("AccessRefresh/100") - times.at("BoardFree/100")));
  }
  benchmark::Shutdown();
  return 0;
}
