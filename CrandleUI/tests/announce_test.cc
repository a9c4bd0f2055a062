/*
 * Checks the path of an announcement from Announce::say to the hook and the installed announcer,
 * and then what LiveAnnouncer does to a real window. The fixture installs a recorder for each test
 * and removes it afterwards, since the hook and the announcer are shared by the whole program.
 */
#include "CrandleUI/announce.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <vector>

#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

struct Announcement {
  QString text;
  QObject* element;
  int priority;
};

class RecordingAnnouncer final : public Announcer {
 public:
  void announce(const QString& text, QObject* element, int priority) override {
    heard.push_back({text, element, priority});
  }
  std::vector<Announcement> heard;
};

class AnnounceTest : public ::testing::Test {
 protected:
  AnnounceTest() {
    testing::ensureApplication();
    // The recorder already exists here, as member initializers run before the constructor's body.
    Announce::install(recorder_);
  }
  ~AnnounceTest() override {
    // A test's hook captures its local variables, so it must not stay behind after the test.
    Announce::heard() = nullptr;
    Announce::install(nullptr);
  }

  std::shared_ptr<RecordingAnnouncer> recorder_ = std::make_shared<RecordingAnnouncer>();
};

TEST_F(AnnounceTest, TheHookHearsOnceAndTheAnnouncerStillGetsIt) {
  std::vector<QString> hooked;
  Announce::heard() = [&](const QString& text) { hooked.push_back(text); };
  Announce::say("x");
  EXPECT_EQ(hooked, std::vector<QString>{"x"});
  ASSERT_EQ(recorder_->heard.size(), 1u);
  EXPECT_EQ(recorder_->heard[0].text, "x");
}

TEST_F(AnnounceTest, WithoutAWindowTheApplicationIsTheElementAtPriority90) {
  // The application stands in only when no window is active, so this is checked first.
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  Announce::say("3 files matched");
  ASSERT_EQ(recorder_->heard.size(), 1u);
  EXPECT_EQ(recorder_->heard[0].element, QCoreApplication::instance());
  EXPECT_EQ(recorder_->heard[0].priority, 90);
}

TEST_F(AnnounceTest, TheLiveAnnouncerNamesTheWindowsAlertElement) {
  QWidget window;
  window.resize(100, 100);
  window.show();
  LiveAnnouncer live;
  live.announce("Scan finished", &window, 90);
  // A second text in the same window must reuse the element: one child is found below, and it
  // carries the later text.
  live.announce("No files matched", &window, 90);
  const auto alerts = window.findChildren<QWidget*>("crandle.announcement");
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0]->accessibleName(), "No files matched");
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(alerts[0]);
  EXPECT_EQ(access->role(), QAccessible::AlertMessage);
  // With no size it is there for assistive tools without covering the window's content.
  EXPECT_EQ(alerts[0]->size(), QSize(0, 0));
  live.announce("to nobody", QCoreApplication::instance(), 90);  // no window: posts, no crash
}

}  // namespace
}  // namespace crandle::ui
