// The Held and Log areas against a Qt item view. First paint: a held list of 1,000 files (the
// list in its card; the expiry's re-read of the holding folder on showing is left out) and a
// log of 1,000 entries (of which the area lists the newest 300), each made, shown and painted,
// beside a list view over a standard item model with a styled delegate holding the same texts
// (goal: within twice the item view's time). A new log entry at the front of a log of 100 and
// of 1,000 entries, painted, beside a row inserted at the front of the item view (goal: a cost
// that does not grow with the log). Runs on Qt's offscreen platform, painting into the
// window's backing store as a desktop would.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CrandleUI/card.h"
#include "Tarvik/model/manual_loop.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/held/held_view.h"
#include "Tarvik/screens/log/log_view.h"
#include "Tarvik/screens/logic/held_screen.h"
#include "Tarvik/screens/logic/log_screen.h"
#include "TarvikCore/text/text_catalog.h"
#include "bench/bench_size.h"
#include "bench/ratio_reporter.h"
#include "mac-adapters/tests/holding_test_mac.h"
#include "mac-adapters/text/catalog_search.h"

namespace {

using namespace tarvik;

const int kItems = tarvik::bench::sizeFor(1000, 50);
const QSize kArea(860, 560);
const base::Date kNow(800'000'000);

// A model whose clock reads kNow, with nothing behind its sources but an empty holding folder
// in a Mac of its own.
struct BenchModel {
  explicit BenchModel(std::vector<HeldItem> held, std::vector<LogEntry> log) {
    Sources sources = testing::recordingSources(now);
    sources.holding = [this](HoldingStore::Helper helper) {
      return mac.holding().asking(std::move(helper));
    };
    model = TarvikModel::make(testing::testContext(), std::move(sources), {}, system.calls(), loop,
                              workers,
                              {.app = std::make_shared<testing::MemoryDataFolder>(),
                               .computer = std::make_shared<testing::MemoryDataFolder>()});
    model->held.set(std::move(held));
    model->log.set(std::move(log));
  }

  std::shared_ptr<base::Date> now = std::make_shared<base::Date>(kNow);
  testing::TestMac mac;
  testing::RecordingSystem system;
  ManualLoop loop;
  InlineWorkers workers;
  std::shared_ptr<TarvikModel> model;
};

std::vector<HeldItem> heldFiles() {
  std::vector<HeldItem> held;
  for (int i = 0; i < kItems; ++i) {
    HeldItem item = testing::heldItemAt("/Users/u/Downloads/folder " + std::to_string(i % 40) +
                                            "/file " + std::to_string(i) + ".sh",
                                        kNow.addingSeconds(-3600.0 * i));
    item.title = "file " + std::to_string(i) + ".sh";
    if (i % 2) item.why = {"Shlayer"};
    held.push_back(std::move(item));
  }
  return held;
}

std::vector<LogEntry> logOf(int count) {
  std::vector<LogEntry> log;
  for (int i = 0; i < count; ++i)
    log.push_back(LogEntry::make(i % 3 ? LogEntry::Kind::held : LogEntry::Kind::scanned,
                                 kNow.addingSeconds(-60.0 * i), "file " + std::to_string(i), 1));
  return log;
}

// Shows `content` in a window of the area's size and paints it at once.
std::unique_ptr<QWidget> paintedWindow(QWidget* content) {
  auto window = std::make_unique<QWidget>();
  content->setParent(window.get());
  content->setGeometry(QRect(QPoint(0, 0), kArea));
  window->resize(kArea);
  window->show();
  QApplication::processEvents();  // the item view lays its rows out on a posted event
  window->repaint();
  return window;
}

// The item view with one row of `texts` each.
QListView* itemView(const std::vector<QString>& texts) {
  auto* model = new QStandardItemModel;
  for (const QString& text : texts) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    model->appendRow(item);
  }
  auto* view = new QListView;
  view->setModel(model);
  model->setParent(view);
  view->setItemDelegate(new QStyledItemDelegate(view));
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setWordWrap(true);
  view->setFrameShape(QFrame::NoFrame);
  return view;
}

std::vector<QString> heldTexts(const TarvikModel& model) {
  std::vector<QString> texts;
  for (const HeldItem& item : *model.held) {
    const screens::HeldRowLook look = screens::heldRowLook(item, kNow, false);
    texts.push_back(QString::fromStdString(look.title + "\n" + look.from + "\n" +
                                           look.why.value_or("") + "\t" + look.expiry));
  }
  return texts;
}

std::vector<QString> logTexts(const TarvikModel& model) {
  std::vector<QString> texts;
  for (const LogEntry& entry : screens::shownLogEntries(*model.log)) {
    const screens::LogRowLook look = screens::logRowLook(entry);
    texts.push_back(QString::fromStdString(look.date + "\t" + look.line));
  }
  return texts;
}

void heldFirstPaint(benchmark::State& state) {
  BenchModel bench(heldFiles(), {});
  for (auto _ : state) {
    auto* card = new crandle::ui::Card(14);
    auto* list = new screens::HeldList(bench.model, card);
    (new QVBoxLayout(card))->addWidget(list);
    list->refresh();
    paintedWindow(card);
  }
}

void heldItemViewFirstPaint(benchmark::State& state) {
  BenchModel bench(heldFiles(), {});
  for (auto _ : state) paintedWindow(itemView(heldTexts(*bench.model)));
}

void logFirstPaint(benchmark::State& state) {
  BenchModel bench({}, logOf(kItems));
  for (auto _ : state) paintedWindow(new screens::LogView(bench.model));
}

void logItemViewFirstPaint(benchmark::State& state) {
  BenchModel bench({}, logOf(kItems));
  for (auto _ : state) paintedWindow(itemView(logTexts(*bench.model)));
}

void logNewEntry(benchmark::State& state) {
  BenchModel bench({}, logOf(static_cast<int>(state.range(0))));
  const std::unique_ptr<QWidget> window = paintedWindow(new screens::LogView(bench.model));
  int added = 0;
  for (auto _ : state) {
    bench.model->log.set(addingToLog(
        *bench.model->log,
        LogEntry::make(LogEntry::Kind::putBack, kNow, "new " + std::to_string(++added), 1)));
    QApplication::processEvents();
    window->repaint();
  }
}

void logItemViewNewEntry(benchmark::State& state) {
  BenchModel bench({}, logOf(static_cast<int>(state.range(0))));
  QListView* view = itemView(logTexts(*bench.model));
  const std::unique_ptr<QWidget> window = paintedWindow(view);
  auto* model = static_cast<QStandardItemModel*>(view->model());
  int added = 0;
  for (auto _ : state) {
    model->insertRow(0, new QStandardItem(QStringLiteral("new %1").arg(++added)));
    if (model->rowCount() > static_cast<int>(screens::kLogRowsShown))
      model->removeRow(model->rowCount() - 1);
    QApplication::processEvents();
    window->repaint();
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  tarvik::useLiveTextSearches();
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("HeldFirstPaint", heldFirstPaint)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("HeldItemViewFirstPaint", heldItemViewFirstPaint)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LogFirstPaint", logFirstPaint)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LogItemViewFirstPaint", logItemViewFirstPaint)
      ->Unit(benchmark::kMillisecond);
  for (const int entries : {kItems / 10, kItems}) {
    const std::string size = std::to_string(entries);
    benchmark::RegisterBenchmark(("LogNewEntry" + size).c_str(), logNewEntry)
        ->Arg(entries)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("LogItemViewNewEntry" + size).c_str(), logItemViewNewEntry)
        ->Arg(entries)
        ->Unit(benchmark::kMicrosecond);
  }
  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& times = reporter.times();
  const auto ratio = [&](const std::string& ours, const std::string& theirs, const char* goal) {
    const auto a = times.find(ours), b = times.find(theirs);
    if (a == times.end() || b == times.end()) return;
    std::printf("%s / %s: %.2f (goal: %s)\n", ours.c_str(), theirs.c_str(), a->second / b->second,
                goal);
  };
  ratio("HeldFirstPaint", "HeldItemViewFirstPaint", "at most 2");
  ratio("LogFirstPaint", "LogItemViewFirstPaint", "at most 2");
  ratio("LogNewEntry1000", "LogItemViewNewEntry1000", "for comparison");
  ratio("LogNewEntry1000", "LogNewEntry100", "about 1: no growth with the log");
  benchmark::Shutdown();
  return 0;
}
