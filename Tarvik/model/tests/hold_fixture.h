/*
 * Points the model's sources at one TestMac, so that holding and looking at a path work on the
 * same temporary disk, while a scan just hands back a prepared report. A test plants files, passes
 * their findings to scanned(), which stores them in that report and runs a quick scan, and then
 * acts on the finished model. The hooks read report and notMine when they are called, so changing
 * either member affects later calls without building a new model.
 */
#ifndef TARVIK_TARVIK_MODEL_TESTS_HOLD_FIXTURE_H_
#define TARVIK_TARVIK_MODEL_TESTS_HOLD_FIXTURE_H_

// A model whose holding folder lies in a temporary Mac read in its own paths, with findings
// planted there and workers that run each job on a thread of its own.

#include <gtest/gtest.h>

#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/model/testing/thread_workers.h"
#include "mac-adapters/tests/holding_test_mac.h"

namespace tarvik::testing {

using rimvale::ItemPath;

class ModelHoldTest : public ::testing::Test, protected ModelFixture {
 protected:
  ModelHoldTest() : macDisk(mac.macDisk()) {
    sources.holding = [this](HoldingStore::Helper helper) {
      Holding store = mac.holding();
      if (notMine) store.ownedByUser = [](std::uint32_t) { return false; };
      return store.asking(std::move(helper));
    };
    sources.node = [this](const ItemPath& path) { return macDisk->node(path); };
    sources.scan = [this](const std::vector<Sources::Paths>&, ScanStop&,
                          const std::function<void(const ScanProgress&)>&) { return report; };
    sources.roots = rimvale::Roots::fixture(ItemPath());
  }

  // The node is read after the file is written, so seen describes the file as planted.
  FileFinding planted(const std::string& below, const std::string& text) {
    const ItemPath path = mac.path(below);
    writeText(mac.host(path), text);
    return FileFinding{.path = path,
                       .hits = {RuleHit{.rule = "r", .family = "Fam"}},
                       .bytes = static_cast<std::int64_t>(text.size()),
                       .partial = false,
                       .seen = macDisk->node(path)};
  }

  std::shared_ptr<TarvikModel> scanned(std::vector<FileFinding> findings) {
    // The scan hook returns report as it stands when the scan runs, so the findings must be stored
    // before startScan.
    report.findings = std::move(findings);
    auto model = make();
    model->startScan(ScanPlan::quick(), false);
    loop.runUntilIdle();
    return model;
  }

  // A scan that has not finished gives the same empty list as one without findings.
  std::vector<FileFinding> shownFindings(const TarvikModel& model) const {
    const auto* done = std::get_if<ScanPhase::Done>(&model.scanPhase->value);
    return done ? done->report.findings : std::vector<FileFinding>();
  }

  std::vector<LogEntry::Kind> logKinds(const TarvikModel& model) const {
    std::vector<LogEntry::Kind> kinds;
    for (const LogEntry& entry : *model.log) kinds.push_back(entry.kind);
    return kinds;
  }

  // Must stay declared before macDisk, which the constructor builds from it: members are built in
  // declaration order.
  TestMac mac;
  std::shared_ptr<rimvale::DiskFileSystem> macDisk;
  ScanReport report;
  bool notMine = false;
};

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_MODEL_TESTS_HOLD_FIXTURE_H_
