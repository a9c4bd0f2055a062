// Team folders, containers' metadata, the crash reporter, browser hosts, add-ons, the
// confirmation of named-like hits, and the receipt and known-app steps.

#include <gtest/gtest.h>

#include "RimvaleCore/tests/matcher_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;
using test_doubles::hasMatch;
using test_doubles::matchAt;
using test_doubles::MatcherMac;

// Shared by the container test and the crash reporter test, each of which also has a name without
// a UUID to show that the UUID form is what counts.
constexpr std::string_view kTeamUUID = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

// The app declares only the .group folder, yet the .team folder is expected too, so the team
// prefix EXTEAM1234 is enough for a signed app. The folders stay the same for every walk; later
// only the signature state changes.
TEST(MatcherTeamTest, TakesTeamFoldersOnlyForASignedApp) {
  MatcherMac mac;
  mac.app.signature.groups = {"EXTEAM1234.com.example.group"};
  const std::string groups = mac.user("Group Containers");
  mac.fs->folder(groups + "/EXTEAM1234.com.example.group");
  mac.fs->folder(groups + "/EXTEAM1234.com.example.team");
  mac.fs->folder(mac.user("Application Scripts/exteam1234.COM.example.group"));
  const Findings signedApp = mac.walk();
  // This folder is not among the declared groups, so the reason carries the folder's own name.
  EXPECT_EQ(matchAt(signedApp, groups + "/EXTEAM1234.com.example.team").reason,
            Reason::group("EXTEAM1234.com.example.team"));
  // The folder on disk is spelled exteam1234.COM, while the expected reason has the spelling from
  // the signature. The comparison with declared groups therefore ignores case.
  const Match& scripts =
      matchAt(signedApp, mac.user("Application Scripts/exteam1234.COM.example.group"));
  EXPECT_EQ(scripts.kind, Kind::scripts);
  EXPECT_EQ(scripts.reason, Reason::group("EXTEAM1234.com.example.group"));

  // Both states must drop the folders even though signature.groups still lists the declared group.
  // A group counts as evidence only together with a real signature, so the state has to be checked
  // before the groups are used.
  for (const auto state : {SignatureFacts::State::adHoc, SignatureFacts::State::unsigned_}) {
    mac.app.signature.state = state;
    const Findings unsignedApp = mac.walk();
    EXPECT_FALSE(hasMatch(unsignedApp, groups + "/EXTEAM1234.com.example.team"));
    EXPECT_FALSE(
        hasMatch(unsignedApp, mac.user("Application Scripts/exteam1234.COM.example.group")));
  }
}

// The other app has the same team and declares only the .used folder. That folder is left out of
// the findings, while .free, which the test assigns to neither app, is reported as kept because it
// may belong to the team's other app.
TEST(MatcherTeamTest, KeepsOrSkipsTeamFoldersOfTheTeamsOtherApps) {
  MatcherMac mac;
  AppIdentity other =
      MatcherMac::withTeam(appAt("/Applications/Other.app", "com.example.other"), "EXTEAM1234");
  other.signature.groups = {"EXTEAM1234.com.example.used"};
  mac.others.push_back(other);
  const std::string groups = mac.user("Group Containers");
  mac.fs->folder(groups + "/EXTEAM1234.com.example.used");
  mac.fs->folder(groups + "/EXTEAM1234.com.example.free");
  const Findings findings = mac.walk();
  EXPECT_FALSE(hasMatch(findings, groups + "/EXTEAM1234.com.example.used"));
  const Match& free = matchAt(findings, groups + "/EXTEAM1234.com.example.free");
  EXPECT_EQ(free.tier, Tier::kept);
  // The other app was made from a path and an identifier alone, so the expected name is that of
  // its bundle, Other.app, without the extension.
  EXPECT_EQ(free.reason, Reason::sharedGroup({"Other"}));
}

// A container folder named by a UUID does not tell whose it is, so the owner has to come from
// MCMMetadataIdentifier in the metadata file. The second folder holds a matching identifier as
// well but has an ordinary name, and must stay out.
TEST(MatcherTeamTest, ReadsContainerMetadataOnlyWhenAllowedAndNamedByAUUID) {
  MatcherMac mac;
  const std::string containers = mac.user("Containers");
  const std::string uuid = containers + "/" + std::string(kTeamUUID);
  // Differs from the app's identifier in case only. The match is still exact, and its reason keeps
  // the spelling found in the file.
  mac.fs->plistFile(uuid + "/.com.apple.containermanagerd.metadata.plist",
                    {{"MCMMetadataIdentifier", "COM.example.app"}});
  mac.fs->plistFile(containers + "/not-a-uuid/.com.apple.containermanagerd.metadata.plist",
                    {{"MCMMetadataIdentifier", "com.example.app"}});
  const Findings findings = mac.walk();
  const Match& container = matchAt(findings, uuid);
  EXPECT_EQ(container.kind, Kind::container);
  EXPECT_EQ(container.reason, Reason::exactID("COM.example.app"));
  EXPECT_FALSE(hasMatch(findings, containers + "/not-a-uuid"));
  // The files are unchanged, so the lost match shows that nothing but the metadata connected the
  // folder with the app.
  mac.readsContainers = false;
  EXPECT_FALSE(hasMatch(mac.walk(), uuid));
}

// The loop makes 401 folders, numbered 0 to 400, and each holds a matching identifier. The folder
// ending in 399 is the 400th and still gets read; the one ending in 400 is past the limit and goes
// unnoticed.
TEST(MatcherTeamTest, ReadsAtMost400ContainerMetadataFiles) {
  MatcherMac mac;
  const std::string containers = mac.user("Containers");
  for (int i = 0; i <= 400; ++i) {
    // Room for 36 characters and the closing null: 24 for the fixed groups with their hyphens and
    // 12 for the number. The zero padding makes name order equal to number order, which decides
    // who falls past the limit.
    char name[37];
    std::snprintf(name, sizeof name, "00000000-0000-0000-0000-%012d", i);
    mac.fs->plistFile(containers + "/" + name + "/.com.apple.containermanagerd.metadata.plist",
                      {{"MCMMetadataIdentifier", "com.example.app"}});
  }
  const Findings findings = mac.walk();
  EXPECT_TRUE(hasMatch(findings, containers + "/00000000-0000-0000-0000-000000000399"));
  EXPECT_FALSE(hasMatch(findings, containers + "/00000000-0000-0000-0000-000000000400"));
}

// The expected name is the executable, an underscore, a UUID and .plist. EXAMPLE against Example
// shows that case is ignored, and Example_notauuid.plist shows that the right executable is not
// enough without the UUID.
TEST(MatcherTeamTest, TakesCrashReporterFilesNamedWithTheExecutable) {
  MatcherMac mac;
  mac.app.executable = "Example";
  const std::string reporter = mac.user("Application Support/CrashReporter");
  const std::string taken = reporter + "/EXAMPLE_" + std::string(kTeamUUID) + ".plist";
  mac.fs->file(taken, "x");
  mac.fs->file(reporter + "/Example_notauuid.plist", "x");
  const Findings findings = mac.walk();
  EXPECT_EQ(matchAt(findings, taken).kind, Kind::crashReport);
  EXPECT_FALSE(hasMatch(findings, reporter + "/Example_notauuid.plist"));

  // The file name holds no identifier, only the executable's name. Once another app has an
  // executable equal to it apart from case, the file could be either app's, so it is no longer
  // reported.
  AppIdentity other = appAt("/Applications/Other.app", "com.other.example");
  other.executable = "example";
  mac.others.push_back(other);
  EXPECT_FALSE(hasMatch(mac.walk(), taken));
}

// A browser host is recognised by the program path inside its JSON file and not by the file's
// name. The three files differ in that path alone: inside the bundle, relative, and leading out of
// the bundle again.
TEST(MatcherTeamTest, TakesNativeMessagingHostsThatRunInsideTheBundle) {
  MatcherMac mac;
  const std::string hosts = mac.user("Application Support/Google/Chrome/NativeMessagingHosts");
  mac.fs->file(hosts + "/inside.json",
               R"({"path":"/Applications/Example.app/Contents/MacOS/host"})");
  mac.fs->file(hosts + "/relative.json", R"({"path":"Example.app/Contents/MacOS/host"})");
  // With the dots applied this is /Applications/Other.app/Contents/MacOS/host. A plain comparison
  // of the beginning of the text would take it for a program inside Example.app.
  mac.fs->file(hosts + "/climbs.json",
               R"({"path":"/Applications/Example.app/../Other.app/Contents/MacOS/host"})");
  const Findings findings = mac.walk();
  const Match& host = matchAt(findings, hosts + "/inside.json");
  EXPECT_EQ(host.kind, Kind::browserHost);
  EXPECT_EQ(host.reason, Reason::programInside());
  EXPECT_FALSE(hasMatch(findings, hosts + "/relative.json"));
  EXPECT_FALSE(hasMatch(findings, hosts + "/climbs.json"));
}

// The identifier is read from Contents/Info.plist, but the match is the whole .prefPane folder.
// Bare.prefPane has no such file, so nothing ties it to the app and it is passed over.
TEST(MatcherTeamTest, TakesAddOnsByTheirBundleIdentifier) {
  MatcherMac mac;
  const std::string panes = mac.user("PreferencePanes");
  mac.fs->plistFile(panes + "/Example.prefPane/Contents/Info.plist",
                    {{"CFBundleIdentifier", "com.example.app"}});
  mac.fs->folder(panes + "/Bare.prefPane");
  const Findings findings = mac.walk();
  const Match& pane = matchAt(findings, panes + "/Example.prefPane");
  EXPECT_EQ(pane.kind, Kind::addOn);
  EXPECT_EQ(pane.reason, Reason::exactID("com.example.app"));
  EXPECT_FALSE(hasMatch(findings, panes + "/Bare.prefPane"));
}

// A hit by name alone is likely at most; it becomes certain when something else confirms it. The
// three parts show a confirmation that reaches other folders, one that stays with its own folder,
// and none at all.
TEST(MatcherTeamTest, ConfirmsNamedLikeFoldersOfAShellApp) {
  MatcherMac mac;
  mac.app = appAt("/Applications/Notes.app", "com.example.notes");
  // This framework makes the bundle a shell app. Local Storage and GPUCache below are the folders
  // such an app leaves in its support folder, and here they confirm it.
  mac.fs->folder("/Applications/Notes.app/Contents/Frameworks/Electron Framework.framework");
  mac.fs->folder(mac.user("Application Support/Notes/Local Storage"));
  mac.fs->folder(mac.user("Application Support/Notes/GPUCache"));
  mac.fs->folder(mac.user("Caches/Notes"));
  mac.fs->folder(mac.user("Logs/Notes"));
  const Findings shell = mac.walk();
  EXPECT_EQ(matchAt(shell, mac.user("Application Support/Notes")).tier, Tier::certain);
  // Caches/Notes and Logs/Notes are empty, so their tier cannot come from their own contents. For
  // a shell app the confirmation carries over to the other folders of the same name.
  EXPECT_EQ(matchAt(shell, mac.user("Caches/Notes")).tier, Tier::certain);
  EXPECT_EQ(matchAt(shell, mac.user("Logs/Notes")).tier, Tier::certain);

  MatcherMac plain;
  plain.app = appAt("/Applications/Notes.app", "com.example.notes");
  plain.fs->folder("/Applications/Notes.app");
  // The app has no framework here. What confirms the support folder is a file inside it, one
  // folder down, that is named with the app's identifier.
  plain.fs->file(plain.user("Application Support/Notes/Backups/com.example.notes.plist"), "x");
  plain.fs->folder(plain.user("Logs/Notes"));
  plain.fs->folder(plain.user("Logs/Not"));
  const Findings findings = plain.walk();
  EXPECT_EQ(matchAt(findings, plain.user("Application Support/Notes")).tier, Tier::certain);
  // The support folder's confirmation does not reach this one, unlike in the shell app above, so
  // the hit by name stays likely.
  EXPECT_EQ(matchAt(findings, plain.user("Logs/Notes")).tier, Tier::likely);

  // A name of three characters is generic too.
  MatcherMac shortName;
  shortName.app = appAt("/Applications/Pad.app", "com.example.pad");
  shortName.fs->folder("/Applications/Pad.app");
  shortName.fs->folder(shortName.user("Logs/Pad"));
  // Nothing confirms the name, but the hit is not dropped: it is reported as likely.
  EXPECT_EQ(matchAt(shortName.walk(), shortName.user("Logs/Pad")).tier, Tier::likely);
}

// The receipt lists the app's bundle together with files in the Library, and those files are
// claimed for the app. Pkg Data is listed and so is all it holds, so the folder is claimed as one
// item. Mixed is not listed and also holds an unlisted file, so only the listed file in it is
// claimed.
TEST(MatcherTeamTest, ClaimsWhatTheAppsReceiptListed) {
  MatcherMac mac;
  mac.fs->file(mac.local("Application Support/Pkg Data/data"), "x");
  mac.fs->file(mac.local("Application Support/Mixed/listed"), "x");
  mac.fs->file(mac.local("Application Support/Mixed/other"), "x");
  mac.fs->file(mac.local("Preferences/com.example.app.plist"), "x");
  mac.fs->folder(mac.local("Foo"));
  // The record has to exist on disk and be handed over as the receipt's path, because the walk
  // reports the record itself as well.
  const ItemPath record = mac.fs->file("/private/var/db/receipts/com.example.pkg.plist", "rec");
  mac.receipts = {Receipt{
      .id = "com.example.pkg",
      .version = "1",
      .prefix = ItemPath("/"),
      .files = {"Applications/Example.app", "Library/Application Support",
                "Library/Application Support/Pkg Data", "Library/Application Support/Pkg Data/data",
                "Library/Application Support/Mixed/listed",
                "Library/Preferences/com.example.app.plist", "Library/Foo"},
      .path = record}};
  const Findings findings = mac.walk();
  const Match& folder = matchAt(findings, mac.local("Application Support/Pkg Data"));
  EXPECT_EQ(folder.tier, Tier::likely);
  EXPECT_EQ(folder.reason, Reason::receiptOnly("com.example.pkg"));
  EXPECT_EQ(folder.receipt, "com.example.pkg");
  // The match on Pkg Data already covers this file; a match of its own would name the same data
  // twice.
  EXPECT_FALSE(hasMatch(findings, mac.local("Application Support/Pkg Data/data")));
  EXPECT_FALSE(hasMatch(findings, mac.local("Application Support/Mixed")));
  EXPECT_TRUE(hasMatch(findings, mac.local("Application Support/Mixed/listed")));
  // Both the identifier and the receipt point to this file. The stronger ground decides, so the
  // tier is certain and not the likely of a hit known from the receipt only.
  EXPECT_EQ(matchAt(findings, mac.local("Preferences/com.example.app.plist")).tier, Tier::certain);
  const Match& own = matchAt(findings, record.string());
  EXPECT_EQ(own.kind, Kind::receipt);
  EXPECT_EQ(own.reason, Reason::receiptRecord("com.example.pkg"));
  EXPECT_TRUE(own.needsRoot);
  // Both are listed and exist, but Application Support is shared by many apps and Foo lies
  // directly in the Library. They are named as refused instead of matched. The whole vector is
  // compared, so its order counts and a further refusal would fail the test.
  const std::vector<ItemPath> refused{ItemPath(mac.local("Application Support")),
                                      ItemPath(mac.local("Foo"))};
  EXPECT_EQ(findings.refused, refused);
}

// The row names the app as COM.example.app, so identifiers are compared without regard to case. Of
// its two paths only the one on disk becomes a match, and a table entry gives no more than the
// likely tier.
TEST(MatcherTeamTest, AddsTheKnownAppsFolders) {
  MatcherMac mac;
  mac.fs->folder(mac.user("Application Support/Example Data"));
  // The table must be loaded with this Mac's roots, because the tilde is replaced by their home
  // folder during loading.
  mac.knownApps = KnownApps::load(
      R"([{"bundleID":"COM.example.app","paths":["~/Library/Application Support/Example Data",
         "~/Library/Application Support/Missing"],"source":"https://example.com/data"}])",
      mac.roots);
  const Findings findings = mac.walk();
  const Match& known = matchAt(findings, mac.user("Application Support/Example Data"));
  EXPECT_EQ(known.tier, Tier::likely);
  EXPECT_EQ(known.rule, Rule::knownApp);
  EXPECT_EQ(known.reason, Reason::knownApp("https://example.com/data"));
  EXPECT_FALSE(hasMatch(findings, mac.user("Application Support/Missing")));
}

}  // namespace
}  // namespace rimvale
