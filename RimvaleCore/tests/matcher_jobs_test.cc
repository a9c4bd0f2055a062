// Launchd jobs, helper tools, kernel extensions and the bundle's own parts.

#include <gtest/gtest.h>

#include "RimvaleCore/tests/matcher_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;
using test_doubles::hasMatch;
using test_doubles::matchAt;
using test_doubles::MatcherMac;

TEST(MatcherJobsTest, TiesJobsToTheAppByLabelProgramOrAssociation) {
  MatcherMac mac;
  const std::string agents = mac.user("LaunchAgents");
  const std::string daemons = mac.local("LaunchDaemons");
  mac.fs->plistFile(agents + "/com.example.app.agent.plist", {{"Label", "com.example.app"}});
  // Neither the file name nor the label mentions the app, so the program alone ties this job to
  // it. The ".." in the path must not hide that it lies inside the bundle, and with no Program key
  // the first argument is taken.
  mac.fs->plistFile(daemons + "/net.vendor.daemon.plist",
                    {{"Label", "net.vendor.daemon"},
                     {"ProgramArguments",
                      base::PlistArray{"/Applications/Example.app/Contents/X/../MacOS/d", "-v"}}});
  // The program lies outside the bundle, so only the association is left. It is given as a single
  // string here, not a list, and in other capitals.
  mac.fs->plistFile(agents + "/net.vendor.assoc.plist",
                    {{"Label", "net.vendor.assoc"},
                     {"Program", "/usr/bin/true"},
                     {"AssociatedBundleIdentifiers", "COM.example.app"}});
  // The label would match, but a file ending in capital letters is not taken as a job.
  mac.fs->plistFile(agents + "/Agent.PLIST", {{"Label", "com.example.app"}});
  mac.fs->plistFile(agents + "/real.plist", {{"Label", "com.example.app"}});
  // The link leads to a job that does match. Only the real file may be reported, not the link as a
  // second hit.
  mac.fs->link(agents + "/linked.plist", agents + "/real.plist");
  // The counterpart to the jobs above: label, program and association all fail to name the app, so
  // it must stay out.
  mac.fs->plistFile(agents + "/net.vendor.other.plist",
                    {{"Label", "net.vendor.other"}, {"Program", "/usr/bin/true"}});
  const Findings findings = mac.walk();

  const Match& label = matchAt(findings, agents + "/com.example.app.agent.plist");
  EXPECT_EQ(label.kind, Kind::launchAgent);
  EXPECT_EQ(label.tier, Tier::certain);
  EXPECT_EQ(label.rule, Rule::r14);
  EXPECT_EQ(label.reason, Reason::launchLabel("com.example.app"));
  EXPECT_EQ(label.label, "com.example.app");
  const Match& daemon = matchAt(findings, daemons + "/net.vendor.daemon.plist");
  EXPECT_EQ(daemon.kind, Kind::launchDaemon);
  EXPECT_EQ(daemon.reason, Reason::programInside());
  EXPECT_EQ(matchAt(findings, agents + "/net.vendor.assoc.plist").reason, Reason::associatedID());
  EXPECT_FALSE(hasMatch(findings, agents + "/Agent.PLIST"));
  EXPECT_FALSE(hasMatch(findings, agents + "/linked.plist"));
  EXPECT_TRUE(hasMatch(findings, agents + "/real.plist"));
  EXPECT_FALSE(hasMatch(findings, agents + "/net.vendor.other.plist"));
}

TEST(MatcherJobsTest, KeepsAJobAnotherInstalledAppIsAssociatedWith) {
  MatcherMac mac;
  AppIdentity other = appAt("/Applications/Other.app", "com.vendor.other");
  // Set before the push, which stores a copy; the name is what the reason shows below.
  other.displayName = "Vendor Other";
  mac.others.push_back(other);
  const std::string job = mac.user("LaunchAgents/shared.plist");
  // The label alone would make this job certain. The second identifier in the list belongs to an
  // installed app, which turns it into a kept one.
  mac.fs->plistFile(job, {{"Label", "com.example.app.shared"},
                          {"AssociatedBundleIdentifiers",
                           base::PlistArray{"com.example.app", "com.vendor.other"}}});
  const Findings findings = mac.walk();
  const Match& kept = matchAt(findings, job);
  EXPECT_EQ(kept.tier, Tier::kept);
  EXPECT_EQ(kept.reason, Reason::sharedGroup({"Vendor Other"}));
  // With the other app going too, nobody is left who needs the job, and it is certain again.
  EXPECT_EQ(matchAt(mac.walk({"com.vendor.other"}), job).tier, Tier::certain);
}

TEST(MatcherJobsTest, FindsHelperToolsByNameOrByTheDaemonThatRunsThem) {
  MatcherMac mac;
  const std::string tools = mac.local("PrivilegedHelperTools");
  mac.fs->file(tools + "/com.example.app.helper", "x");
  // Nothing in this name points to the app. It is found because the daemon below, tied to the app
  // by its label, has it as its program.
  mac.fs->file(tools + "/exhelperd", "x");
  mac.fs->file(tools + "/unrelated", "x");
  mac.fs->plistFile(mac.local("LaunchDaemons/com.example.app.daemon.plist"),
                    {{"Label", "com.example.app.daemon"}, {"Program", tools + "/exhelperd"}});
  const Findings findings = mac.walk();
  EXPECT_EQ(matchAt(findings, tools + "/com.example.app.helper").kind, Kind::helperTool);
  const Match& run = matchAt(findings, tools + "/exhelperd");
  EXPECT_EQ(run.rule, Rule::r14);
  // The same reason as for a job whose program lies in the bundle, although this tool lies outside
  // it.
  EXPECT_EQ(run.reason, Reason::programInside());
  EXPECT_FALSE(hasMatch(findings, tools + "/unrelated"));
}

TEST(MatcherJobsTest, ReadsKernelExtensionFoldersOnly) {
  MatcherMac mac;
  const std::string kexts = mac.local("Extensions");
  // The identifier is read from the extension's own Info.plist. It is longer than the app's by
  // ".driver", hence the reason that carries the whole of it.
  mac.fs->plistFile(kexts + "/Example.kext/Contents/Info.plist",
                    {{"CFBundleIdentifier", "com.example.app.driver"}});
  // Has the right ending but is a plain file, so there is no Info.plist in it to read and it is
  // passed over.
  mac.fs->file(kexts + "/Foo.kext", "not a folder");
  const Findings findings = mac.walk();
  const Match& kext = matchAt(findings, kexts + "/Example.kext");
  EXPECT_EQ(kext.kind, Kind::kernelExtension);
  EXPECT_EQ(kext.reason, Reason::longerID("com.example.app.driver"));
  EXPECT_FALSE(hasMatch(findings, kexts + "/Foo.kext"));
}

TEST(MatcherJobsTest, ListsTheBundlesOwnPartsForInformation) {
  MatcherMac mac;
  const std::string contents = mac.app.path.string() + "/Contents";
  // An empty folder is enough: login items and system extensions are recognised by where they lie
  // in the bundle, without an Info.plist.
  mac.fs->folder(contents + "/Library/LoginItems/Starter.app");
  mac.fs->folder(contents + "/Library/SystemExtensions/com.example.app.ext.systemextension");
  // For plug-ins the place does not suffice; the extension point in the Info.plist decides. A
  // Safari content blocker is listed as a browser extension, while the share extension below is
  // not listed.
  mac.fs->plistFile(contents + "/PlugIns/Blocker.appex/Contents/Info.plist",
                    {{"NSExtension", base::PlistDictionary{{"NSExtensionPointIdentifier",
                                                            "com.apple.Safari.content-blocker"}}}});
  mac.fs->plistFile(contents + "/PlugIns/Share.appex/Contents/Info.plist",
                    {{"NSExtension", base::PlistDictionary{{"NSExtensionPointIdentifier",
                                                            "com.apple.share-services"}}}});
  const Findings findings = mac.walk();
  const Match& login = matchAt(findings, contents + "/Library/LoginItems/Starter.app");
  // These parts go away together with the bundle, so they are listed for information and not as
  // leftovers to remove.
  EXPECT_EQ(login.tier, Tier::info);
  EXPECT_EQ(login.reason, Reason::declaredInside("Starter.app"));
  const Match& safari = matchAt(findings, contents + "/PlugIns/Blocker.appex");
  EXPECT_EQ(safari.kind, Kind::browserExtension);
  EXPECT_EQ(safari.tier, Tier::info);
  EXPECT_EQ(safari.reason, Reason::safariExtension());
  EXPECT_FALSE(hasMatch(findings, contents + "/PlugIns/Share.appex"));
  EXPECT_EQ(
      matchAt(findings, contents + "/Library/SystemExtensions/com.example.app.ext.systemextension")
          .kind,
      Kind::systemExtension);
}

TEST(MatcherJobsTest, ProgramIsProgramElseTheFirstArgument) {
  EXPECT_EQ(Matcher::program({{"Program", "/a"}, {"ProgramArguments", base::PlistArray{"/b"}}}),
            "/a");
  // A Program that is not a string counts as absent, and the first argument is used.
  EXPECT_EQ(Matcher::program({{"Program", 5}, {"ProgramArguments", base::PlistArray{"/b"}}}), "/b");
  EXPECT_EQ(Matcher::program({{"ProgramArguments", base::PlistArray{}}}), std::nullopt);
  // One argument that is not a string spoils the whole list, even though the first one could be
  // used.
  EXPECT_EQ(Matcher::program({{"ProgramArguments", base::PlistArray{"/b", 3}}}), std::nullopt);
  EXPECT_EQ(Matcher::program({}), std::nullopt);
}

}  // namespace
}  // namespace rimvale
