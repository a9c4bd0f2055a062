// The notices a person sees of the updater, and the updates row the general tab is given.

#include "Tarvik/updater/update_notice.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/model/manual_loop.h"
#include "Tarvik/updater/live_updater.h"
#include "Tarvik/updater/tests/update_fakes.h"

namespace tarvik {
namespace {

// Null when no button has exactly this text, which the tests also use to show that a button is
// absent.
QAbstractButton* buttonNamed(QMessageBox* box, const QString& text) {
  for (QAbstractButton* button : box->buttons())
    if (button->text() == text) return button;
  return nullptr;
}

// Records the addresses a notice opens and the files it reveals instead of passing them to the
// desktop. The callbacks write to the fixture's own vectors, so a notice must not outlive the
// fixture; each test keeps its notice as a local.
class UpdateNoticeTest : public ::testing::Test {
 protected:
  UpdateNoticeTest() {
    calls.open = [this](const QUrl& url) {
      opened.push_back(url.toString());
      return true;
    };
    calls.reveal = [this](const std::vector<QUrl>& items) {
      for (const QUrl& item : items) revealed.push_back(item.toLocalFile());
      return true;
    };
    window.resize(400, 300);
    window.show();
    // UpdateNotice takes the active window as the parent of its box, and the parent check in the
    // offer test needs that to be `window`.
    QApplication::setActiveWindow(&window);
  }

  // Made first: the widgets need the application.
  const bool application = (crandle::ui::testing::ensureApplication(), true);
  crandle::ui::MacCalls calls;
  std::vector<QString> opened, revealed;
  QWidget window;
};

TEST_F(UpdateNoticeTest, AnOfferIsAWindowModalNoticeWithDownloadAndTheReleasePage) {
  UpdateNotice notice("Tarvik", calls);
  int downloads = 0;
  notice.offer({.text = "Tarvik 2.3 is available.", .releasePage = "https://x.invalid/2.3"},
               [&] { ++downloads; });
  QMessageBox* box = notice.shown();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text(), "Tarvik 2.3 is available.");
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  EXPECT_EQ(box->parentWidget(), &window);
  QAbstractButton* page = buttonNamed(box, "Open Release Page");
  ASSERT_TRUE(page);
  ASSERT_TRUE(buttonNamed(box, "Download"));
  EXPECT_EQ(box->defaultButton(), buttonNamed(box, "Download"));
  EXPECT_EQ(box->escapeButton(), buttonNamed(box, "Cancel"));
  box->adjustSize();
  crandle::ui::testing::savePng(crandle::ui::testing::render(*box), "update-offer");
  // Opening the release page is not consent to download, so the counter has to stay at 0.
  QTest::mouseClick(page, Qt::LeftButton);
  EXPECT_EQ(opened, std::vector<QString>{"https://x.invalid/2.3"});
  EXPECT_EQ(downloads, 0);

  notice.offer({.text = "Tarvik 2.3 is available.", .releasePage = std::nullopt},
               [&] { ++downloads; });
  // Each offer builds a new box and the old one deletes itself once closed, so the earlier pointer
  // must not be used again.
  box = notice.shown();
  ASSERT_TRUE(box);
  EXPECT_FALSE(buttonNamed(box, "Open Release Page"));
  // Return presses the default button, which has to be Download: the counter goes from 0 to 1.
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(downloads, 1);
  // Only an https page gets its button.
  notice.offer({.text = "x", .releasePage = "file:///etc/passwd"}, [] {});
  EXPECT_FALSE(buttonNamed(notice.shown(), "Open Release Page"));
  QTest::keyClick(notice.shown(), Qt::Key_Escape);
  // A closed box is deleted through the event queue, so events have to run before `shown` can turn
  // null.
  QApplication::processEvents();
  EXPECT_FALSE(notice.shown());
  // The one address is from the first offer's click; the two later offers opened nothing.
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(UpdateNoticeTest, TellsInPlainTextAndRevealsWithoutOpening) {
  UpdateNotice notice("Tarvik", calls);
  // The tags are there because a label that detects rich text would take them as markup.
  notice.tell("<b>Tarvik couldn't check for updates.</b>");
  ASSERT_TRUE(notice.shown());
  EXPECT_EQ(notice.shown()->textFormat(), Qt::PlainText);
  EXPECT_EQ(notice.shown()->windowTitle(), "Tarvik") << "not the program file's name";
  notice.reveal("/home/u/Downloads/Tarvik-2.3.tar.gz");
  // The notice passes a file URL and the fixture turns it back into a path, so the two strings
  // match only if the conversion loses nothing.
  EXPECT_EQ(revealed, std::vector<QString>{"/home/u/Downloads/Tarvik-2.3.tar.gz"});
  EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateNoticeTest, TheUpdatesRowIsNotSetUpWithoutAFrameworkAndChecksWeakly) {
  EXPECT_FALSE(screens::updatesState(updatesSourceOf(nullptr)).configured);
  ManualLoop loop;
  testing::HeldWorkers workers;
  // A feed address without a public key is only half a set-up, so no framework is made and the row
  // has to say so.
  auto passive = makeLiveUpdater({.config = crandle::OwnerConfig(base::PlistDictionary{
                                      {"KRUpdateFeedURL", "https://x.invalid/feed"}}),
                                  .loop = &loop,
                                  .workers = &workers,
                                  .calls = calls});
  const auto passiveSource = updatesSourceOf(passive);
  const crandle::ui::UpdatesState state = screens::updatesState(passiveSource);
  EXPECT_FALSE(state.configured);
  EXPECT_FALSE(state.canCheck);
  crandle::ui::GeneralSettingsTab tab(state, false, nullptr);
  ASSERT_TRUE(tab.updateDetailLabel());
  EXPECT_EQ(tab.updateDetailLabel()->text().toStdString(),
            crandle::Copy::Settings::updatesNotSetUp());

  testing::SigningKey key;
  auto updater = makeLiveUpdater(
      {.config = crandle::OwnerConfig(base::PlistDictionary{
           {"KRUpdateFeedURL", "https://x.invalid/feed"}, {"KRUpdatePublicKey", key.publicText()}}),
       .loop = &loop,
       .workers = &workers,
       .calls = calls});
  // The workers hold the check without running it, so the live HTTPS fetch is never reached and
  // `canCheck` stays false.
  loop.runUntilIdle();
  EXPECT_EQ(workers.held.size(), 1u);  // the check at start
  const auto source = updatesSourceOf(updater);
  crandle::ui::UpdatesState live = screens::updatesState(source);
  EXPECT_TRUE(live.configured);
  EXPECT_FALSE(live.canCheck);  // while that check runs
  // This drops the only strong pointer. If the source held one too, `configured` would still be
  // true below.
  updater.reset();
  EXPECT_FALSE(source->configured());
  live.check();  // the updater is gone: nothing happens
  // Drops the held check unrun, then lets the loop finish what is left to show that it copes
  // without the updater.
  workers.held.clear();
  loop.runUntilIdle();
}

}  // namespace
}  // namespace tarvik
