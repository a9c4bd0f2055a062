// The tick table against a Qt item view. Scrolling: 100,000 rows (a marker and a label each)
// scrolled from top to bottom one viewport at a time and painted after each step, beside a
// list view over a standard item model with a styled delegate showing the same texts and
// markers (goal: a step within twice the item view's time). Updating: the same rows handed in
// again, once under an unchanged `rowsKey` and once without a key, at 10,000 and 100,000 rows
// (goal: with the key, a cost that does not grow with the row count). Runs on Qt's offscreen
// platform, painting into the window's backing store as a desktop would.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CrandleUI/tick_table.h"
#include "bench/bench_size.h"
#include "bench/ratio_reporter.h"
#include "bench/screen_bench.h"

namespace {

using namespace crandle::ui;
using tarvik::bench::shownWindow;
using tarvik::bench::stepAndPaint;

const int kRows = tarvik::bench::sizeFor(100000, 1000);
constexpr int kRowHeight = 24;
const QSize kViewport(400, 480);
// Top to bottom, one viewport at a time.
const int kSteps = kRows * kRowHeight / 480;

QString labelOf(int id) { return QStringLiteral("Item %1").arg(id + 1); }
QColor markerOf(int id) { return id % 2 ? QColor(0x2E, 0xA0, 0x4E) : QColor(0x2F, 0x6F, 0xE0); }

// The tick table's row: a 12 px marker and the label, as the item view's delegate draws them.
class BenchRow final : public QWidget {
 public:
  void show(int id) {
    label_ = labelOf(id);
    marker_ = markerOf(id);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(4, (height() - 12) / 2, 12, 12), marker_);
    painter.drawText(QRect(22, 0, width() - 22, height()), Qt::AlignVCenter, label_);
  }

 private:
  QString label_;
  QColor marker_;
};

std::shared_ptr<const TickRowsBox<int>> rowsBox(int count) {
  std::vector<TickRow<int>> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int id = 0; id < count; ++id) rows.push_back({id, "row", kRowHeight});
  return std::make_shared<const TickRowsBox<int>>(std::move(rows));
}

TickContent<int> benchContent() {
  return std::make_shared<const std::map<std::string, TickRowKind<int>, std::less<>>>(
      std::map<std::string, TickRowKind<int>, std::less<>>{
          {"row", TickRowKind<int>::of<BenchRow>(
                      [] { return new BenchRow; },
                      [](BenchRow& row, const int& id, std::int64_t) { row.show(id); })}});
}

TickTableView<int>::Inputs inputsOf(std::shared_ptr<const TickRowsBox<int>> rows,
                                    std::optional<TickRowsKey> key,
                                    const TickContent<int>& content) {
  return TickTableView<int>::Inputs(
      std::move(rows), kRowHeight, std::move(key), 0,
      {[] { return std::optional<int>(); }, [](const std::optional<int>&) {}}, true, std::nullopt,
      [](const int&) {}, [](const int&) {}, content);
}

void tickTableScroll(benchmark::State& state) {
  auto* view = new TickTableView<int>(inputsOf(rowsBox(kRows), TickRowsKey(1), benchContent()));
  std::unique_ptr<QWidget> window = shownWindow(view, kViewport);
  QScrollBar* bar = view->table().verticalScrollBar();
  const std::int64_t fills = TickTableCounters::fills;
  for (auto _ : state) stepAndPaint(bar, *window);
  state.counters["fills/step"] =
      benchmark::Counter(static_cast<double>(TickTableCounters::fills - fills) /
                         static_cast<double>(state.iterations()));
}

void itemViewScroll(benchmark::State& state) {
  auto* model = new QStandardItemModel;
  for (int id = 0; id < kRows; ++id) {
    auto* item = new QStandardItem(labelOf(id));
    item->setData(markerOf(id), Qt::DecorationRole);
    item->setSizeHint(QSize(-1, kRowHeight));
    item->setEditable(false);
    model->appendRow(item);
  }
  auto* view = new QListView;
  view->setModel(model);
  model->setParent(view);
  view->setItemDelegate(new QStyledItemDelegate(view));
  view->setUniformItemSizes(true);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setFrameShape(QFrame::NoFrame);
  std::unique_ptr<QWidget> window = shownWindow(view, kViewport);
  QScrollBar* bar = view->verticalScrollBar();
  for (auto _ : state) stepAndPaint(bar, *window);
}

void tickTableUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool keyed = state.range(1) != 0;
  const TickContent<int> content = benchContent();
  auto* view = new TickTableView<int>(inputsOf(rowsBox(count), TickRowsKey(1), content));
  std::unique_ptr<QWidget> window = shownWindow(view, kViewport);
  // The same rows in a box of their own, as a caller that builds its rows anew hands them in.
  const TickTableView<int>::Inputs again =
      inputsOf(rowsBox(count), keyed ? std::optional(TickRowsKey(1)) : std::nullopt, content);
  for (auto _ : state) view->setInputs(again);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("TickTableScrollStep", tickTableScroll)
      ->Unit(benchmark::kMicrosecond)
      ->Iterations(kSteps)
      ->UseRealTime();
  benchmark::RegisterBenchmark("ItemViewScrollStep", itemViewScroll)
      ->Unit(benchmark::kMicrosecond)
      ->Iterations(kSteps)
      ->UseRealTime();
  for (const int count : {kRows / 10, kRows})
    for (const int keyed : {1, 0})
      benchmark::RegisterBenchmark(
          (std::string("TickTableUpdate/") + std::to_string(count) + (keyed ? "/key" : "/nokey"))
              .c_str(),
          tickTableUpdate)
          ->Args({count, keyed})
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& times = reporter.times();
  auto has = [&](const char* name) { return times.count(name) != 0; };
  if (has("TickTableScrollStep") && has("ItemViewScrollStep"))
    std::printf("scroll step: tick table / item view = %.2f (goal: at most 2)\n",
                times.at("TickTableScrollStep") / times.at("ItemViewScrollStep"));
  for (const char* key : {"key", "nokey"}) {
    const std::string small = std::string("TickTableUpdate/10000/") + key;
    const std::string large = std::string("TickTableUpdate/100000/") + key;
    if (times.count(small) && times.count(large))
      std::printf("update %s: 100,000 rows / 10,000 rows = %.2f%s\n", key,
                  times.at(large) / times.at(small),
                  std::string(key) == "key" ? " (goal: about 1, not growing with the rows)" : "");
  }
  benchmark::Shutdown();
  return 0;
}
