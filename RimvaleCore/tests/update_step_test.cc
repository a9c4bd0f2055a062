// The values an update run reports.

#include "RimvaleCore/updates/update_step.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "RimvaleCore/files/file_error.h"
#include "RimvaleCore/tests/app_fixture.h"
#include "RimvaleCore/updates/update_door.h"

namespace rimvale {
namespace {

// A finished step is one after which nothing more follows for the app. Downloading at 100 is not
// finished, since checking and installing come next, while failures and stops are as final as an
// update.
TEST(UpdateStepTest, FinishedSteps) {
  const std::pair<UpdateStep, bool> cases[] = {
      {UpdateStep::Waiting{}, false},
      {UpdateStep::Downloading{100}, false},
      {UpdateStep::Checking{}, false},
      {UpdateStep::Installing{}, false},
      {UpdateStep::Updated{"2"}, true},
      {UpdateStep::Opened{UpdateFinding::Note::appStore}, true},
      {UpdateStep::failed(UpdateFailure::Timeout{}), true},
      {UpdateStep::Stopped{}, true},
  };
  for (const auto& [step, finished] : cases)
    EXPECT_EQ(step.finished(), finished) << step.kind.index();
}

TEST(UpdateStepTest, PayloadsTellValuesApart) {
  // Several values share a kind and differ only in what they carry, such as Brew "a" and "b" or
  // Space 1 and 2. Comparing the kinds alone would merge them.
  const std::vector<UpdateStep> distinct{
      UpdateStep::failed(UpdateFailure::Brew{"a"}),
      UpdateStep::failed(UpdateFailure::Brew{"b"}),
      UpdateStep::failed(UpdateFailure::Space{1}),
      UpdateStep::failed(UpdateFailure::Space{2}),
      UpdateStep::failed(UpdateFailure::NotOpened{UpdateFinding::Note::appStore}),
      UpdateStep::failed(UpdateFailure::NotOpened{UpdateFinding::Note::openApp}),
      UpdateStep::Opened{UpdateFinding::Note::appStore},
      UpdateStep::Downloading{1},
      UpdateStep::Downloading{2},
      UpdateStep::Updated{"1"},
  };
  // Duplicates fall together in a set, so a full count shows that all the values are unequal.
  // Looking up a copy of each then shows that equal values also have equal hashes.
  std::unordered_set<UpdateStep> set(distinct.begin(), distinct.end());
  EXPECT_EQ(set.size(), distinct.size());
  for (const UpdateStep& step : distinct) EXPECT_TRUE(set.contains(UpdateStep(step)));

  const AppIdentity app = test_doubles::appAt("/Applications/A.app", "com.maker.a");
  const UpdateRun::Outcome plain{.path = app.path, .step = UpdateStep::Updated{"2"}};
  UpdateRun::Outcome swapped = plain;
  swapped.swap = UpdateRun::Swap{.app = app, .old = ItemPath("/T/A.app")};
  EXPECT_NE(plain, swapped);
  // The swap has to count in the comparison and in the hash. C++ does not promise different hashes
  // for different values in general, so this line speaks only for these two.
  EXPECT_NE(std::hash<UpdateRun::Outcome>()(plain), std::hash<UpdateRun::Outcome>()(swapped));
  EXPECT_EQ(swapped, swapped);
}

TEST(UpdateStepTest, DoorErrorsCarryTheirDomainAndText) {
  // One enum holds the codes of two domains, with the numbers Foundation uses for them. The
  // negative ones are URL loading errors and the positive ones Cocoa file errors, for example
  // -1001 for a timeout and 259 for a corrupt file.
  const struct {
    FileError code;
    int value;
    ErrorDomain domain;
  } cases[] = {
      {FileError::appTransportSecurityRequiresSecureConnection, -1022, ErrorDomain::url},
      {FileError::networkConnectionLost, -1005, ErrorDomain::url},
      {FileError::cancelled, -999, ErrorDomain::url},
      {FileError::timedOut, -1001, ErrorDomain::url},
      {FileError::unknown, -1, ErrorDomain::url},
      {FileError::fileReadCorruptFile, 259, ErrorDomain::file},
      {FileError::fileWriteFileExists, 516, ErrorDomain::file},
      {FileError::featureUnsupported, 3328, ErrorDomain::file},
  };
  for (const auto& c : cases) {
    const FileFailure failure = FileFailure::of(c.code);
    EXPECT_EQ(static_cast<int>(failure.code), c.value);
    EXPECT_EQ(failure.domain(), c.domain) << c.value;
    EXPECT_FALSE(failure.description.empty()) << c.value;
  }
}

TEST(UpdateStepTest, TheInertDoorRefusesEverythingButItsTrash) {
  // The Trash may be null here because none of the calls below reach it.
  const UpdateDoor door = UpdateDoor::inert(nullptr);
  const ItemPath path("/Applications/A.app");
  const auto url = base::Url::parse("https://example.com/a.zip").value();
  EXPECT_EQ(door.download(url, path, 1, [](double) {}, {}),
            FileFailure::of(FileError::featureUnsupported));
  EXPECT_EQ(door.move(path, path), FileFailure::of(FileError::featureUnsupported));
  EXPECT_EQ(std::get<FileFailure>(door.workFolder(path)),
            FileFailure::of(FileError::featureUnsupported));
  EXPECT_FALSE(door.freeSpace(path));
  EXPECT_FALSE(door.bytes(path));
  EXPECT_FALSE(door.read(path));
  // Unpacking gives an empty list and not a failure, which a run takes as a download without an
  // app.
  EXPECT_TRUE(
      std::get<std::vector<ItemPath>>(door.unpack(path, UpdateRoute::Archive::zip, path, {}))
          .empty());
  EXPECT_FALSE(door.brew({"upgrade"}, 1, {}));
  EXPECT_FALSE(door.open(url, {}));
  EXPECT_FALSE(door.gatekeeper(path, {}));
  EXPECT_FALSE(door.meetsTeam(path, "T"));
  // The inert door still has a real waiting time for apps asked to quit, 20 seconds.
  EXPECT_EQ(door.quitWait, std::chrono::seconds(20));
}

}  // namespace
}  // namespace rimvale
