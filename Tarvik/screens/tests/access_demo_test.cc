// The Access area end to end over the live sources of a demo Mac laid out in a temporary
// folder, reading macOS's lists: the board its access look builds, every tab drawn light and
// dark.

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/live/tests/demo_mac_model.h"
#include "Tarvik/screens/access/access_row.h"
#include "Tarvik/screens/access/access_tab.h"
#include "Tarvik/screens/access/access_view.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "testing/scoped_env.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;
using Section = AccessSectionKind;

// Runs each test once per appearance against one demo Mac. SetUp turns the reading of grants on
// before a test begins, adjust and calls swap out what would touch the computer running the test,
// and show puts the area on the stage.
class AccessDemoTest
    : public tarvik::testing::DemoMacModelOn<::testing::TestWithParam<AppearanceMatch>> {
 protected:
  AccessDemoTest()
      : stage_(QSize(980, 640), GetParam(),
               GetParam() == AppearanceMatch::dark ? crandle::ui::Tone{0x1E1E22, 1}
                                                   : crandle::ui::Tone{0xFFFFFF, 1}) {}

  // UTC is set before the base lays out the model, so times read while it is built don't depend on
  // the machine's zone. Running the loop until idle ends the reads that the new settings start,
  // before the test body looks.
  void SetUp() override {
    testing::useUtc();
    DemoMacModelOn::SetUp();
    TarvikSettings reading = *model->settings;
    reading.readGrants = true;
    model->setSettings(reading);
    loop.runUntilIdle();
  }

  void adjust(Sources& sources) override {
    // This computer's own use stays out of the pictures.
    sources.liveUse = [](bool) { return LiveUse::none; };
    // With grants being read, a missing Full Disk Access would bring up the ask in place of the
    // tabs.
    sources.fullDiskAccess = [] { return true; };
  }

  SystemCalls calls() override {
    SystemCalls calls = DemoMacModelOn::calls();
    // Records the link and reports success, so pressing a button opens nothing on the desktop. The
    // lambda holds this fixture and must not be called after it is gone.
    calls.mac.open = [this](std::string_view link) {
      opened.emplace_back(link);
      return true;
    };
    return calls;
  }

  // Call it once per test: Qt refuses a second layout on the same root. The loop ends the model's
  // reads first, then processEvents delivers what Qt posted in answer to them.
  AccessView* show() {
    auto* column = new QVBoxLayout(&stage_.root());
    auto* view = new AccessView(model, &stage_.root());
    column->addWidget(view);
    stage_.show();
    loop.runUntilIdle();
    QCoreApplication::processEvents();
    return view;
  }

  std::vector<std::string> opened;
  // A desktop that opens the microphone's privacy pane, as the rows' buttons need.
  tarvik::testing::ScopedEnv desktop_{"XDG_CURRENT_DESKTOP", "GNOME"};
  // Declared after desktop_, so it is built once the variable is set and torn down, with the views
  // under its root, before desktop_ goes.
  crandle::ui::testing::Stage stage_;
};

TEST_P(AccessDemoTest, TheMicrophoneAndFilesTabsTellWhatMacOSListed) {
  model->accessKind.set(AccessKind::microphone);
  AccessView* view = show();
  ASSERT_EQ(view->body(), AccessBody::tab);
  ASSERT_NE(view->content(), nullptr);
  EXPECT_EQ(view->content()->titleText(Section::needsLook), "Needs a look (2)");
  const auto look = view->content()->rows(Section::needsLook);
  ASSERT_EQ(look.size(), 2u);
  AccessRow* gone = look[0];
  EXPECT_EQ(gone->entry().name, "com.quietloop.Recorder");
  EXPECT_EQ(gone->iconSymbol(), "questionmark.app.dashed");
  std::vector<QString> lines;
  for (const auto* line : gone->lines()) lines.push_back(line->text());
  // Searched for rather than indexed, so further lines in the row may come before or after it.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Look for com.quietloop.Recorder in the list."),
            lines.end());
  ASSERT_NE(gone->button(), nullptr);
  EXPECT_EQ(gone->button()->text(), "Turn Off in Settings");
  EXPECT_EQ(look[1]->entry().name, "Pixel Parrot");

  // The kind changes under the same view, so the content is asked for again below instead of being
  // kept from the microphone tab.
  model->accessKind.set(AccessKind::files);
  QCoreApplication::processEvents();
  const auto refused = view->content()->rows(Section::notAllowed);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0]->entry().name, "Lantern VPN");
  // The demo's refusal is of the Desktop folder, not of every file: no reached-for-files line.
  ASSERT_FALSE(refused[0]->lines().empty());
  EXPECT_NE(refused[0]->lines().back()->text(),
            "macOS listed it after it reached for files macOS guards. It isn't allowed.");
}

TEST_P(AccessDemoTest, EveryTabOfTheDemoMacDraws) {
  AccessView* view = show();
  const char* look = GetParam() == AppearanceMatch::dark ? "dark" : "light";
  for (const AccessKind kind : base::allCases<AccessKind>()) {
    model->accessKind.set(kind);
    QCoreApplication::processEvents();
    // One second on the stage's clock lets a change of tab settle before the picture is taken.
    stage_.clock().advance(1);
    EXPECT_NE(view->body(), AccessBody::loading);
    // The pictures are saved, not compared. Kind and look are both in the name, so the light and
    // dark runs don't overwrite each other.
    crandle::ui::testing::savePng(
        crandle::ui::testing::render(stage_.root()),
        QString("access-demo-%1-%2")
            .arg(QString::fromStdString(std::string(base::rawText(kind))), look));
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, AccessDemoTest,
                         ::testing::Values(AppearanceMatch::light, AppearanceMatch::dark));

}  // namespace
}  // namespace tarvik::screens
