// Permissions, grant watching and memory, the buttons beside a permission, and the Full Disk
// Access rule over probe outcomes.

#include <gtest/gtest.h>

#include "CrandleKit/permissions/full_disk_access.h"
#include "CrandleKit/permissions/grants.h"
#include "CrandleKit/permissions/permission.h"
#include "CrandleKit/permissions/scripted_run.h"

namespace crandle {
namespace {

using Opened = FullDiskAccess::Opened;

// The name of the accessibility pane depends on the number passed in, 26 or 27, but the id does
// not, so code that goes by the id sees the same permission under both names. Equality covers the
// pane too, which is why the two differ.
TEST(PermissionTest, PanesAndPaths) {
  const Permission older = Permission::accessibility(26);
  const Permission newer = Permission::accessibility(27);
  EXPECT_EQ(older.pane.back(), "Accessibility");
  EXPECT_EQ(newer.pane.back(), "Device Control and Data Access");
  EXPECT_EQ(older.id, "accessibility");
  EXPECT_EQ(newer.id, "accessibility");
  EXPECT_NE(older, newer);
  EXPECT_EQ(Permission::fullDiskAccess().path(),
            "System Settings > Privacy & Security > Full Disk Access");
  EXPECT_EQ(Permission::screenRecording().path(),
            "System Settings > Privacy & Security > Screen & System Audio Recording");
  // With no pane parts there is nothing to join, and the path is empty rather than an error.
  EXPECT_EQ((Permission{.id = "x", .pane = {}}).path(), "");
  for (const Permission* permission :
       {&Permission::screenRecording(), &Permission::fullDiskAccess(), &Permission::microphone(),
        &Permission::camera(), &Permission::inputMonitoring()}) {
    // Three parts, as in the paths above: the settings app, the section and the pane itself.
    EXPECT_EQ(permission->pane.size(), 3u) << permission->id;
  }
}

// The first observation just sets the starting state, so a permission that is already granted is
// not reported as landed. After that, a report comes when the value differs from the one before:
// the third call gives lost, the fourth repeats false and gives nothing, the fifth gives landed.
TEST(GrantWatchTest, ReportsEachChangeOnce) {
  GrantWatch watch;
  std::vector<std::optional<GrantWatch::Change>> changes;
  for (const bool granted : {true, true, false, false, true}) {
    changes.push_back(watch.observe(granted));
  }
  EXPECT_EQ(changes, (std::vector<std::optional<GrantWatch::Change>>{
                         std::nullopt, std::nullopt, GrantWatch::Change::lost, std::nullopt,
                         GrantWatch::Change::landed}));
  // The state carried between calls is the last value observed, so this equals a watch that has
  // seen true.
  EXPECT_EQ(watch, GrantWatch{true});
}

// The steps share one store and depend on their order: a loss can be reported only after a grant
// has been remembered.
TEST(GrantMemoryTest, ReportsALossAtLaunchOnce) {
  const Permission& permission = Permission::screenRecording();
  EXPECT_EQ(GrantMemory::key(permission), "grant.screenRecording.seen");
  MemoryDefaults defaults;
  // Without a remembered grant, a missing permission is not a loss, and asking leaves no key
  // behind.
  EXPECT_FALSE(GrantMemory::lostAtLaunch(permission, false, defaults));
  EXPECT_FALSE(defaults.contains("grant.screenRecording.seen"));
  // Seeing the permission refused writes nothing, so a first refusal can't look like a loss later.
  GrantMemory::seen(permission, false, defaults);
  EXPECT_FALSE(defaults.contains("grant.screenRecording.seen"));
  GrantMemory::seen(permission, true, defaults);
  // The first call reports the loss and also forgets the grant, which is why the same question
  // right after it says no.
  EXPECT_TRUE(GrantMemory::lostAtLaunch(permission, false, defaults));
  EXPECT_FALSE(GrantMemory::lostAtLaunch(permission, false, defaults));
  // A launch with the permission granted reports no loss and remembers the grant again, as the
  // stored value below shows, so a later loss can be reported anew.
  EXPECT_FALSE(GrantMemory::lostAtLaunch(permission, true, defaults));
  EXPECT_EQ(defaults.boolean("grant.screenRecording.seen"), true);
}

// A key holds one value, and setting another type replaces it. Reading it as a type other than the
// stored one gives nullopt, not a converted value.
TEST(MemoryDefaultsTest, ValuesAreTypedByKey) {
  MemoryDefaults defaults;
  defaults.setText("k", "v");
  EXPECT_EQ(defaults.text("k"), "v");
  EXPECT_EQ(defaults.boolean("k"), std::nullopt);
  defaults.setInteger("k", 5);
  EXPECT_EQ(defaults.integer("k"), 5);
  EXPECT_EQ(defaults.text("k"), std::nullopt);
  defaults.remove("k");
  EXPECT_FALSE(defaults.contains("k"));
}

// Quit and reopen is offered in both states and comes first; opening settings drops out once the
// permission is granted.
TEST(GrantButtonTest, OffersSettingsOnlyWhileNotGranted) {
  EXPECT_EQ(offeredGrantButtons(false),
            (std::vector<GrantButton>{GrantButton::quitAndReopen, GrantButton::openSettings}));
  EXPECT_EQ(offeredGrantButtons(true), std::vector<GrantButton>{GrantButton::quitAndReopen});
}

// Granted only when this account reaches what is there: one refused probe says no (the rest
// are not tried), and a Mac with neither says no too.
TEST(FullDiskAccessTest, EveryProbeThatIsThereMustOpen) {
  const std::vector<std::string> probes{"/one", "/two"};
  struct Case {
    std::vector<Opened> outcomes;
    bool granted;
    // The number of probes asked, which shows where the search stopped. A refusal ends it at once,
    // while an opened probe does not, because a later one can still refuse.
    std::size_t tried;
  };
  // A missing path neither grants nor refuses, so at least one probe has to open. In the last case
  // a link after an opened probe does not take the grant away.
  for (const auto& [outcomes, granted, tried] : std::vector<Case>{
           {{Opened::missing, Opened::opened}, true, 2},
           {{Opened::missing, Opened::missing}, false, 2},
           {{Opened::refused, Opened::opened}, false, 1},
           {{Opened::opened, Opened::refused}, false, 2},
           {{Opened::opened, Opened::opened}, true, 2},
           {{Opened::opened, Opened::missing}, true, 2},
           {{Opened::opened, Opened::link}, true, 2},
       }) {
    std::vector<std::string> asked;
    const bool answer =
        FullDiskAccess::granted(probes, [&asked, &answers = outcomes](const std::string& path) {
          // The path is recorded before the answer is looked up, so size minus one is the index of
          // this call: the first call reads answers[0]. The order of these two lines matters,
          // since an empty list would make the index wrap around.
          asked.push_back(path);
          return answers[asked.size() - 1];
        });
    EXPECT_EQ(answer, granted);
    EXPECT_EQ(asked.size(), tried);
  }
  const std::vector<std::string> none;
  // With no probes nothing has been opened, so the answer is no, even though this callback would
  // open anything.
  EXPECT_FALSE(FullDiskAccess::granted(none, [](const std::string&) { return Opened::opened; }));
}

// The last argument marks a scripted run. The answer is then no before a single probe is made,
// although the probe here would have opened.
TEST(FullDiskAccessTest, ScriptedRunProbesNothing) {
  bool called = false;
  EXPECT_FALSE(FullDiskAccess::granted(
      [&](const std::string&) {
        called = true;
        return Opened::opened;
      },
      true));
  EXPECT_FALSE(called);
  // The test process itself is not a scripted run, so the refusal above comes from the argument.
  EXPECT_FALSE(ScriptedRun::active());
}

}  // namespace
}  // namespace crandle
