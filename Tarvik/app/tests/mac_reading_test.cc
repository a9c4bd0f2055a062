// The launch's reads of the Mac on a thread of their own: a read that ends soon gives its value
// and shows nothing; one that blocks shows the wait, which paints while the read blocks and ends
// the wait at once when closed; a read that ends while the wait shows closes it.

#include "Tarvik/app/mac_reading.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <condition_variable>
#include <memory>

#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/app/tests/paint_count.h"
#include "base/mutex.h"

namespace tarvik {
namespace {

using std::chrono::milliseconds;

// A read that does not return until opened, as one on a stalled volume does not.
class Latch {
 public:
  void wait() {
    base::MutexLock waiting(lock_);
    while (!open_) waiting.wait(changed_);
  }
  void open() {
    const base::MutexLock guard(lock_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  base::Mutex lock_;
  std::condition_variable changed_;
  bool open_ TARVIK_GUARDED_BY(lock_) = false;
};

QWidget* shownWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) return widget;
  }
  return nullptr;
}

QString textsOf(const QWidget& window) {
  QString texts;
  // PlainText has no meta object of its own, so the cast is C++'s.
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    if (const auto* text = dynamic_cast<const crandle::ui::PlainText*>(widget))
      texts += text->text() + "\n";
  }
  return texts;
}

class MacReadingTest : public ::testing::Test {
 protected:
  void SetUp() override { crandle::ui::testing::ensureApplication(); }
};

TEST_F(MacReadingTest, AReadThatEndsSoonGivesItsValueAndShowsNothing) {
  MacRead<int> read([] { return 7; });
  EXPECT_EQ(read.waited("/mnt/mac", milliseconds(20'000)), 7);
  EXPECT_EQ(shownWindow(), nullptr);
}

TEST_F(MacReadingTest, AReadThatBlocksShowsTheWaitWhichPaintsAndQuitsAtOnce) {
  const auto latch = std::make_shared<Latch>();
  MacRead<int> read([latch] {
    latch->wait();
    return 1;
  });
  bool exposed = false;
  int paints = 0;
  testing::PaintCount counter(paints);
  QString texts;
  QTimer::singleShot(0, [&] {
    QWidget* window = nullptr;
    ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return (window = shownWindow()) != nullptr; }));
    exposed = QTest::qWaitForWindowExposed(window);
    texts = textsOf(*window);
    for (QWidget* widget : window->findChildren<QWidget*>()) widget->installEventFilter(&counter);
    window->update();
    crandle::ui::testing::waitFor([&] { return paints > 0; });
    QAbstractButton* quit = nullptr;
    for (auto* button : window->findChildren<QAbstractButton*>()) {
      if (button->text() == "Quit") quit = button;
    }
    ASSERT_NE(quit, nullptr);
    quit->click();
  });
  EXPECT_EQ(read.waited("/mnt/mac", milliseconds(10)), std::nullopt)
      << "closing the wait ends it while the read still blocks";
  EXPECT_TRUE(exposed);
  EXPECT_GT(paints, 0) << "the wait paints while the read blocks";
  EXPECT_TRUE(texts.contains("Waiting for the Mac")) << texts.toStdString();
  EXPECT_TRUE(texts.contains("The Mac folder /mnt/mac doesn't answer yet.")) << texts.toStdString();
  latch->open();  // the thread ends by itself
}

TEST_F(MacReadingTest, AReadThatEndsWhileTheWaitShowsClosesIt) {
  const auto latch = std::make_shared<Latch>();
  MacRead<int> read([latch] {
    latch->wait();
    return 3;
  });
  bool shown = false;
  QTimer::singleShot(0, [&] {
    shown = crandle::ui::testing::waitFor([] { return shownWindow() != nullptr; });
    latch->open();
  });
  EXPECT_EQ(read.waited("/mnt/mac", milliseconds(10)), 3);
  EXPECT_TRUE(shown);
  QApplication::processEvents();
  EXPECT_EQ(shownWindow(), nullptr);
}

}  // namespace
}  // namespace tarvik
