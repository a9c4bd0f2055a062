// Which paths may be offered for removal, and why the others are refused.

#include "RimvaleCore/leftovers/safety.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace rimvale {
namespace {

using Refusal = Safety::Refusal;

// Fixed roots for the tests below, so the expected answers don't depend on the machine they run
// on. The home folder lies inside users, which lets a path such as /Users/other count as another
// user's. The one entry in volumes is what brings /Volumes/Data/Applications into play. The
// temporary and binaries lists stay empty.
Roots testRoots() {
  return Roots{.home = ItemPath("/Users/me"),
               .localLibrary = ItemPath("/Library"),
               .system = ItemPath("/System"),
               .applications = {ItemPath("/Applications")},
               .systemApplications = {ItemPath("/System/Applications")},
               .receipts = ItemPath("/private/var/db/receipts"),
               .temporary = {},
               .binaries = {},
               .volumes = {ItemPath("/Volumes/Data")},
               .users = ItemPath("/Users")};
}

// Where several refusals could fit a path, the row pins which one is reported. The first path
// would lead to a file in Preferences once its ".." was resolved, yet it is refused as dotParts,
// so paths must reach the check unresolved.
TEST(SafetyTest, RefusalsInTheirOrder) {
  const Safety safety(testRoots());
  // A nullopt means no refusal. Many rows come in pairs that differ in depth or ending: Setup.dmg
  // directly in Downloads passes, but in Downloads/sub it is userDocuments, as is report.pdf next
  // to it. In the same way Suite and Suite/Foo.app pass under /Applications, while
  // Suite/Sub/Foo.app and Suite/readme.txt do not. A known parent is itself refused as root,
  // though items inside it may pass.
  const std::pair<const char*, std::optional<Refusal>> cases[] = {
      {"/Users/me/Library/Caches/../Preferences/x.plist", Refusal::dotParts},
      {"/", Refusal::root},
      {"/usr/local", Refusal::root},
      {"/Users/me", Refusal::root},
      {"/Users/me/Library/Application Support", Refusal::root},
      {"/Users/me/Library/Preferences", Refusal::root},
      {"/Library/Audio/Plug-Ins", Refusal::root},
      {"/Users/me/Pictures", Refusal::root},
      {"/Volumes/Data", Refusal::root},
      {"/private/var/db/receipts", Refusal::root},
      {"/Users/me/Library/Application Support/Foo", std::nullopt},
      {"/Users/me/Library/Preferences/ByHost/com.example.App.0A1B2C3D4E5F.plist", std::nullopt},
      {"/Library/LaunchDaemons/com.example.helper.plist", std::nullopt},
      {"/SYSTEM/Library/foo", Refusal::system},
      {"/System/Applications/Mail.app", Refusal::system},
      {"/Users/me/Library/Mobile Documents/com~apple~CloudDocs/a.txt", Refusal::synced},
      {"/Library/CloudStorage/x", Refusal::synced},
      {"/Users/other/Library/Caches/x", Refusal::otherUser},
      {"/Users/me/Downloads/Setup.dmg", std::nullopt},
      {"/Users/me/Desktop/Tool.app", std::nullopt},
      {"/Users/me/Downloads/sub/Setup.dmg", Refusal::userDocuments},
      {"/Users/me/Downloads/report.pdf", Refusal::userDocuments},
      {"/Users/me/Documents/Tool.app", Refusal::userDocuments},
      {"/Users/me/Library/Application Support/Google/Chrome/Default/Extensions/abc", std::nullopt},
      {"/Users/me/Library/Application Support/Google/Chrome/Default/Other/abc",
       Refusal::notInsideKnownParent},
      {"/Applications/Foo.app", std::nullopt},
      {"/Applications/Suite", std::nullopt},
      {"/Applications/Suite/Foo.app", std::nullopt},
      {"/Applications/Suite/Sub/Foo.app", Refusal::notInsideKnownParent},
      {"/Applications/Suite/readme.txt", Refusal::notInsideKnownParent},
      {"/Applications/Utilities", Refusal::notInsideKnownParent},
      {"/Applications/utilities", Refusal::notInsideKnownParent},
      {"/Volumes/Data/Applications/Suite/readme.txt", Refusal::notInsideKnownParent},
      {"/opt/tool/x", Refusal::notInsideKnownParent},
      {"/foo", Refusal::notInsideKnownParent},
      {"/Users/me/Library/Application Support/Steam/steamapps/common/Game", std::nullopt},
  };
  for (const auto& [path, refusal] : cases) {
    // The path is printed on failure because the rows share this one check.
    EXPECT_EQ(safety.refusal(ItemPath(path)), refusal) << path;
  }
}

// Compares the answer for mixed case with the answer for the same path in lower case, so a refusal
// that holds for one spelling can't be avoided by another.
TEST(SafetyTest, CaseDoesNotChangeTheAnswerButForExtensionItems) {
  const Safety safety(testRoots());
  for (const char* path : {"/USERS/ME/LIBRARY/APPLICATION SUPPORT", "/library/cloudstorage/X",
                           "/users/OTHER/library/caches/x", "/users/me/downloads/SETUP.DMG",
                           "/users/me/DOCUMENTS/tool.app", "/APPLICATIONS/SUITE/README.TXT",
                           "/users/me/library/application support/FOO"}) {
    // Only the agreement of the two spellings is checked here; the reasons themselves are pinned
    // by the table in the test above.
    const std::string lower = base::lowercased(path);
    EXPECT_EQ(safety.refusal(ItemPath(path)), safety.refusal(ItemPath(lower))) << path;
  }
  // The exception: with "Google" in its usual spelling this path passes in the table above, but
  // with "GOOGLE" it finds no known parent. The difference falls on the side of refusing.
  EXPECT_EQ(safety.refusal(ItemPath("/Users/me/Library/Application Support/GOOGLE/Chrome/Default/"
                                    "Extensions/abc")),
            Refusal::notInsideKnownParent);
}

// Pins sizes and positions, so adding, dropping or moving a category fails here and the numbers
// have to be changed on purpose.
TEST(SafetyTest, FixedListsAndKnownParents) {
  EXPECT_EQ(Safety::categories().size(), 51u);
  EXPECT_EQ(Safety::categories()[37], Safety::recentDocuments);
  EXPECT_EQ(Safety::categories()[44], "Application Support/Google/Chrome/NativeMessagingHosts");
  EXPECT_EQ(Safety::categories().back(), "Google/Chrome/NativeMessagingHosts");

  const Safety safety(testRoots());
  const auto parents = safety.knownParents();
  // The 51 categories appear once under the home library and once under /Library, which gives 102.
  // Then come one applications folder, the same folder on the one volume, and two more pairs, 108
  // in all.
  ASSERT_EQ(parents.size(), 102u + 1 + 1 + 2 + 2);
  EXPECT_EQ(parents.front(), ItemPath("/Users/me/Library/Preferences"));
  // Index 50 is the last category under the home library and index 51 the first under /Library, so
  // the user's parents come as one block before the shared ones.
  EXPECT_EQ(parents[50], ItemPath("/Users/me/Library/Google/Chrome/NativeMessagingHosts"));
  EXPECT_EQ(parents[51], ItemPath("/Library/Preferences"));
  EXPECT_EQ(parents[102], ItemPath("/Applications"));
  EXPECT_EQ(parents[103], ItemPath("/Volumes/Data/Applications"));
  EXPECT_EQ(parents[104], ItemPath("/Users/me/Downloads"));
  EXPECT_EQ(parents.back(),
            ItemPath("/Users/me/Library/Application Support/Steam/steamapps/common"));

  // Looks for the folders themselves in the set. /tmp is there although testRoots leaves temporary
  // empty, so it doesn't depend on that root.
  const auto denied = safety.denied();
  for (const char* path : {"/tmp", "/Users/me/.Trash", "/System/Library", "/Library/Mail",
                           "/Users/me/Library/Logs", "/Users/me/Public"}) {
    EXPECT_TRUE(denied.contains(ItemPath(path))) << path;
  }
}

// Each case is turned into its text and back, so a renamed case or a changed text shows up in at
// least one direction.
TEST(SafetyTest, RefusalRawTexts) {
  const std::pair<Refusal, const char*> cases[] = {
      {Refusal::dotParts, "dotParts"},
      {Refusal::root, "root"},
      {Refusal::system, "system"},
      {Refusal::notInsideKnownParent, "notInsideKnownParent"},
      {Refusal::userDocuments, "userDocuments"},
      {Refusal::synced, "synced"},
      {Refusal::otherUser, "otherUser"},
  };
  for (const auto& [refusal, text] : cases) {
    EXPECT_EQ(base::rawText(refusal), text);
    EXPECT_EQ(base::caseNamed<Refusal>(text), refusal);
  }
  // Reading is exact about case: "Root" is not taken for "root" and gives no value.
  EXPECT_EQ(base::caseNamed<Refusal>("Root"), std::nullopt);
}

}  // namespace
}  // namespace rimvale
