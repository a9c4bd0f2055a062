// The trust sheet over a real model: Return and Escape, what Cancel leaves alone, a missing
// key, the scrolling file list and a suspicious entry that Return never trusts.

#include "Tarvik/screens/trust_sheet/trust_sheet.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QScrollArea>
#include <QTest>

#include "CrandleUI/pill_button.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "TarvikCore/tests/startup_item_maker.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

// Runs the trust sheet against a real model with a made-up disk, startup items and key. looked()
// builds a model and lets it read the items, sheetFor() has that model ask about its first entry
// and opens a sheet on the ask, and the tests then press keys or buttons and read the model's
// trusted items, log, message and open ask. The sources read the fixture's items and key when
// called, so a test changes those before looked().
TrustKey keyOf(std::uint8_t fill) {
  std::array<std::uint8_t, TrustKey::kSize> bytes{};
  bytes.fill(fill);
  return *TrustKey::fromBytes(bytes);
}

// The files argument is the total number of pinned files. The plist and the program are the first
// two, so 4 adds ".part2" and ".part3", and anything below 2 still gives two.
StartupItem pinnedAgent(const std::string& path, const std::string& program, int files = 2) {
  StartupItem item = tarvik::testing::agent(path, program);
  item.program = rimvale::ItemPath(program);
  item.owner = std::nullopt;
  item.pinFiles = {PinFile{.path = rimvale::ItemPath(path), .role = PinFile::Role::plist},
                   PinFile{.path = rimvale::ItemPath(program), .role = PinFile::Role::program}};
  for (int extra = 2; extra < files; ++extra) {
    item.pinFiles.push_back(
        PinFile{.path = rimvale::ItemPath(program + ".part" + std::to_string(extra)),
                .role = PinFile::Role::handOver});
  }
  return item;
}

class TrustSheetTest : public ::testing::Test, protected tarvik::testing::ModelFixture {
 protected:
  TrustSheetTest() {
    crandle::ui::testing::ensureApplication();
    sources.items = [this] { return StartupRead{.items = items}; };
    sources.trustKey = [this] { return key; };
    // Both plists are on the disk from the start, though only foo is an item by default; the batch
    // test adds bar.
    for (const char* path : {"/L/foo.plist", "/L/bar.plist"}) disk->file(path, "<plist/>", 5);
    disk->file("/opt/dev/agent", "program", 5);
    items = {pinnedAgent("/L/foo.plist", "/opt/dev/agent")};
  }

  std::shared_ptr<TarvikModel> looked() {
    auto model = make();
    // The look at startup items finishes on the loop, so the model is handed out only after the
    // loop has run idle and startup holds a list.
    model->began = true;
    model->lookAtStartup();
    loop.runUntilIdle();
    return model;
  }

  // The sheet of the model's ask for its first entry, shown.
  std::unique_ptr<TrustSheet> sheetFor(TarvikModel& model) {
    // Needs a model from looked() with at least one item, since both the list and its first entry
    // are read unchecked.
    model.askTrustSingle((*model.startup)->entries.front());
    EXPECT_TRUE(*model.trustAsk);
    // shared_from_this works only because the model is already owned by a shared_ptr.
    auto sheet = std::make_unique<TrustSheet>(model.shared_from_this(), **model.trustAsk);
    sheet->show();
    return sheet;
  }

  std::vector<StartupItem> items;
  // An empty optional here plays a Mac whose trust key cannot be had.
  std::optional<TrustKey> key = keyOf(7);
};

TEST_F(TrustSheetTest, ReturnTrustsOnceAndClosesTheSheet) {
  const auto model = looked();
  auto sheet = sheetFor(*model);
  EXPECT_EQ(sheet->look().title, "Trust agent?");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(sheet.get())->text(QAccessible::Name),
            "Trust agent?")
      << "the sheet is read by its question";
  // The 2 is the number of pinned files, plist and program, not the number of items.
  EXPECT_EQ(sheet->look().body, Words::trustBody(2));
  EXPECT_EQ(sheet->trustButton().text(), "Trust It");
  EXPECT_TRUE(sheet->trustButton().prominent());
  EXPECT_EQ(sheet->width(), TrustSheet::kWidth);
  // Two files are few enough that no scroll area is made at all.
  EXPECT_EQ(sheet->fileScroll(), nullptr);
  crandle::ui::testing::savePng(crandle::ui::testing::render(*sheet), "trust-sheet-one");

  // Return goes to the sheet itself, not to a focused button, so this checks the sheet's default
  // action.
  QTest::keyClick(sheet.get(), Qt::Key_Return);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_EQ(model->trusted->items.size(), 1u);
  EXPECT_EQ(*model->trustAsk, std::nullopt);
  ASSERT_EQ(model->log->size(), 1u);
}

TEST_F(TrustSheetTest, EscapeCancelsAndChangesNothing) {
  const auto model = looked();
  auto sheet = sheetFor(*model);
  // Focus sits on the trust button to show that Escape cancels even from there.
  sheet->trustButton().setFocus();
  QTest::keyClick(sheet.get(), Qt::Key_Escape);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(*model->trustAsk, std::nullopt);
  EXPECT_TRUE(model->trusted->items.empty());
  EXPECT_TRUE(model->log->empty());
  EXPECT_EQ(*model->undo, std::nullopt);
}

TEST_F(TrustSheetTest, AMissingKeyClosesTheSheetAndSaysNothingWasTrusted) {
  // The ask still opens without a key; the failure shows only once the button is pressed, as a
  // message and an empty trusted list.
  key = std::nullopt;
  const auto model = looked();
  auto sheet = sheetFor(*model);
  QTest::mouseClick(&sheet->trustButton(), Qt::LeftButton);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(*model->message, Words::trustNotSaved());
  EXPECT_TRUE(model->trusted->items.empty());
}

TEST_F(TrustSheetTest, ReturnNeverTrustsASingleSuspiciousEntry) {
  const auto model = looked();
  // The entry is a copy raised to suspicious by hand, so the model's own list stays as it was
  // read.
  StartupEntry entry = (*model->startup)->entries.front();
  entry.worked.level = Level::suspicious;
  entry.worked.reasons = {Reason{.kind = Reason::Kind::fetchesAndRuns}};
  const TrustAsk ask{.id = base::UUID::random(), .entries = {entry}, .left = {}};
  // Model and sheet get the same ask with the same id, so the Escape at the end can clear it from
  // the model.
  model->trustAsk.set(ask);
  TrustSheet sheet(model, ask);
  sheet.show();
  EXPECT_EQ(sheet.trustButton().text(), "Trust It Anyway");
  EXPECT_FALSE(sheet.trustButton().prominent());
  crandle::ui::testing::savePng(crandle::ui::testing::render(sheet), "trust-sheet-suspicious");
  // Return is sent to each button while it has focus, Cancel included, and must neither trust nor
  // close the sheet.
  for (QWidget* focus : {static_cast<QWidget*>(&sheet.trustButton()),
                         static_cast<QWidget*>(&sheet.cancelButton())}) {
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_TRUE(sheet.isVisible());
  }
  EXPECT_TRUE(model->trusted->items.empty());
  // Escape still cancels.
  QTest::keyClick(&sheet, Qt::Key_Escape);
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_EQ(*model->trustAsk, std::nullopt);
}

TEST_F(TrustSheetTest, TenLinesScrollInAView190High) {
  // Two items with 4 files each pin 8 files; the sheet counts 10 lines, two more than the files,
  // which is enough to need scrolling.
  items = {pinnedAgent("/L/foo.plist", "/opt/dev/agent", 4),
           pinnedAgent("/L/bar.plist", "/opt/dev/agent", 4)};
  const auto model = looked();
  // This refers into the model's list, so startup must not be set again while it is in use.
  const auto& entries = (*model->startup)->entries;
  const TrustAsk ask{.id = base::UUID::random(), .entries = entries, .left = {}};
  TrustSheet sheet(model, ask);
  sheet.show();
  ASSERT_EQ(sheet.look().lineCount, 10);
  ASSERT_NE(sheet.fileScroll(), nullptr);
  EXPECT_EQ(sheet.fileScroll()->height(), 190);
  EXPECT_EQ(sheet.trustButton().text(), "Trust 2 Items");
  crandle::ui::testing::savePng(crandle::ui::testing::render(sheet), "trust-sheet-batch");
}

TEST_F(TrustSheetTest, ANewAskClosingTheOldSheetLeavesTheNewAsk) {
  const auto model = looked();
  auto sheet = sheetFor(*model);
  // The newer ask has the same entries and differs only in its id, so the id is all that tells the
  // two apart.
  const TrustAsk newer{.id = base::UUID::random(), .entries = sheet->ask().entries, .left = {}};
  model->trustAsk.set(newer);
  // Closing a sheet may clear the model's ask only while it is still that sheet's own; otherwise
  // the newer question would vanish unanswered.
  sheet->reject();
  ASSERT_TRUE(*model->trustAsk);
  EXPECT_EQ((*model->trustAsk)->id, newer.id);
}

}  // namespace
}  // namespace tarvik::screens
