/*
 * Checks how an open or save request is turned into the settings of a file dialog. Requests go in
 * as plain structs through one overloaded function and the tests read the struct that comes back,
 * so no dialog or window is needed and the cases share no state.
 */
#include "CrandleUI/logic/dialog_setup.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

using Mode = DialogSetup::Mode;

TEST(DialogSetupTest, FoldersChooseTheDirectoryModeAndMultipleTheFilesMode) {
  // Both flags are set here and folders wins over multiple. If multiple were checked first, this
  // request would give the files mode.
  EXPECT_EQ(dialogSetup(OpenAsk{.folders = true, .multiple = true}).mode, Mode::directory);
  EXPECT_EQ(dialogSetup(OpenAsk{.multiple = true}).mode, Mode::existingFiles);
  EXPECT_EQ(dialogSetup(OpenAsk{}).mode, Mode::existingFile);
  EXPECT_EQ(dialogSetup(SaveAsk{.name = "report.txt"}).mode, Mode::saveFile);
}

TEST(DialogSetupTest, KnownTypesBecomeFiltersAndUnknownOnesAreDropped) {
  EXPECT_TRUE(dialogSetup(OpenAsk{}).mimeFilters.empty());
  // The unknown middle type is left out without leaving a gap, and the known ones keep the order
  // they were asked in.
  EXPECT_EQ(dialogSetup(OpenAsk{.types = {"public.json", "com.example.own", "com.adobe.pdf"}})
                .mimeFilters,
            (std::vector<std::string>{"application/json", "application/pdf"}));
  // None known: any type may be chosen.
  EXPECT_TRUE(dialogSetup(OpenAsk{.types = {"com.example.own"}}).mimeFilters.empty());
  EXPECT_EQ(dialogSetup(SaveAsk{.types = {"public.plain-text"}}).mimeFilters,
            std::vector<std::string>{"text/plain"});
}

TEST(DialogSetupTest, StartLabelsAndFolderCreationCarryOver) {
  const DialogSetup open = dialogSetup(OpenAsk{.start = "/home/ann/Downloads",
                                               .message = "Choose a folder to scan",
                                               .prompt = "Scan",
                                               .canCreateFolders = false});
  EXPECT_EQ(open.directory, "/home/ann/Downloads");
  EXPECT_EQ(open.title, "Choose a folder to scan");
  EXPECT_EQ(open.acceptLabel, "Scan");
  EXPECT_TRUE(open.readOnly);
  const DialogSetup plain = dialogSetup(OpenAsk{});
  // With no start asked for, the directory stays nullopt, which is not the same as an empty path.
  EXPECT_EQ(plain.directory, std::nullopt);
  EXPECT_FALSE(plain.readOnly);
  const DialogSetup save = dialogSetup(SaveAsk{.name = "log.json", .start = "/tmp"});
  EXPECT_EQ(save.proposedName, "log.json");
  EXPECT_EQ(save.directory, "/tmp");
}

}  // namespace
}  // namespace crandle::ui
