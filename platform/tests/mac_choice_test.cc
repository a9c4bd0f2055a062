// The choice of the Mac folder: switches over the environment over the default, and the checks.

#include "platform/mac_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/demo_mark.h"
#include "platform/secrets/key_file.h"
#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using Reason = MacRefusal::Reason;
using Source = MacRequest::Source;
using testing::TemporaryFolder;

// The map is moved into the lookup, which therefore owns it and can be kept or passed on after
// this call. A name that isn't in the map gives nullopt, just as an unset variable would.
EnvironmentLookup environmentOf(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

// Each row is one command line and one environment, with the folder, user and source expected from
// them. XDG_DATA_HOME=/data puts the default at /data/tarvik/demo-mac; the value "relative" isn't
// an absolute path, so it is passed over and HOME gives /home/u/.local/share/tarvik/demo-mac.
TEST(RequestedMacTest, SwitchOverEnvironmentOverDefault) {
  struct Case {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::string folder;
    // Stays unset unless --mac-user is given. No row gets a user from the environment.
    std::optional<std::string> user;
    Source source;
  };
  const std::map<std::string, std::string> home{{"HOME", "/home/u"}};
  // A switch may take its value after "=" or as the next argument. The unknown "-x" is passed
  // over, and of two --mac switches the last wins (/b). Folder and user are settled apart:
  // "--mac-user=bo" alone still takes its folder from the environment.
  const std::vector<Case> cases{
      {{"--mac", "/m"}, {{"TARVIK_MAC", "/e"}, {"HOME", "/home/u"}}, "/m", {}, Source::argument},
      {{"-x", "--mac=/m", "--mac-user", "ann"}, home, "/m", "ann", Source::argument},
      {{"--mac", "/a", "--mac", "/b"}, home, "/b", {}, Source::argument},
      {{"--mac-user=bo"}, {{"TARVIK_MAC", "/e"}}, "/e", "bo", Source::environment},
      {{},
       {{"TARVIK_MAC", ""}, {"HOME", "/home/u"}},
       "/home/u/.local/share/tarvik/demo-mac",
       {},
       Source::demoDefault},
      {{},
       {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}},
       "/data/tarvik/demo-mac",
       {},
       Source::demoDefault},
      {{},
       {{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}},
       "/home/u/.local/share/tarvik/demo-mac",
       {},
       Source::demoDefault},
  };
  for (const Case& c : cases) {
    const auto request = requestedMac(c.arguments, environmentOf(c.environment));
    // Must stop the test here, since std::get on the other alternative would throw. The expected
    // folder in the message tells which row failed.
    ASSERT_TRUE(std::holds_alternative<MacRequest>(request)) << c.folder;
    EXPECT_EQ(std::get<MacRequest>(request).folder, c.folder);
    EXPECT_EQ(std::get<MacRequest>(request).user, c.user);
    EXPECT_EQ(std::get<MacRequest>(request).source, c.source);
  }
}

// HOME is set for the first three calls, so a default folder would be at hand. A switch that lacks
// its value must still be refused and not quietly replaced by that default.
TEST(RequestedMacTest, RefusesSwitchesWithoutValuesAndANowhereDefault) {
  for (const auto& arguments : {std::vector<std::string>{"--mac"}, {"--mac="}, {"--mac-user"}}) {
    const auto request = requestedMac(arguments, environmentOf({{"HOME", "/h"}}));
    ASSERT_TRUE(std::holds_alternative<MacRefusal>(request));
    EXPECT_EQ(std::get<MacRefusal>(request).reason, Reason::badArguments);
    // This also finds "--mac-user", which begins with the same characters, so one check does for
    // the three rows.
    EXPECT_NE(std::get<MacRefusal>(request).message.find("--mac"), std::string::npos);
  }
  // With neither HOME nor XDG_DATA_HOME there is no place from which to build the default folder.
  const auto nowhere = requestedMac({}, environmentOf({}));
  ASSERT_TRUE(std::holds_alternative<MacRefusal>(nowhere));
  EXPECT_EQ(std::get<MacRefusal>(nowhere).reason, Reason::noDataFolder);
}

// What the process's environment held when the copy was taken, whatever changes it afterwards.
TEST(EnvironmentSnapshotTest, ShowsTheEnvironmentAsItWasWhenTaken) {
  // Each row is one way a variable can change: kept, altered, removed, added or filled. The value
  // "a=b=c" makes the entry TARVIK_SNAPSHOT_EQUALS=a=b=c, which must be split at its first "="
  // alone.
  const struct {
    const char* name;
    std::optional<std::string> before;  // nothing: not set
    std::optional<std::string> after;
  } cases[] = {
      {"TARVIK_SNAPSHOT_KEPT", "same", "same"},
      {"TARVIK_SNAPSHOT_CHANGED", "old", "new"},
      {"TARVIK_SNAPSHOT_REMOVED", "gone later", std::nullopt},
      {"TARVIK_SNAPSHOT_ADDED", std::nullopt, "later"},
      {"TARVIK_SNAPSHOT_EMPTY", "", "filled"},
      {"TARVIK_SNAPSHOT_EQUALS", "a=b=c", std::nullopt},
  };
  const auto set = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  };
  for (const auto& c : cases) set(c.name, c.before);
  // Has to stand between the two loops: the first sets what the snapshot must show, the second
  // changes the live environment under it.
  const EnvironmentLookup snapshot = environmentSnapshot();
  for (const auto& c : cases) set(c.name, c.after);
  for (const auto& c : cases) {
    EXPECT_EQ(snapshot(c.name), c.before) << c.name;
    // The live lookup proves that the change took effect; otherwise a snapshot that merely read
    // the live environment could pass unnoticed. Each variable is then unset so that later tests
    // in this process don't inherit it.
    EXPECT_EQ(processEnvironment()(c.name), c.after) << c.name;
    ::unsetenv(c.name);
  }
}

// Each test gets its own fixture object, and so a new temporary folder that serves both as the
// place for Macs and as the data home where the demo key lies. No key exists until a test marks a
// folder or puts one there.
class CheckedMacTest : public ::testing::Test {
 protected:
  // Asks for the folder as if a switch had named it. The fixture's environment goes along because
  // the demo key and the default demo folder are found through it.
  std::variant<MacChoice, MacRefusal> check(const std::string& folder,
                                            std::optional<std::string> user = {}) const {
    return checkedMac(MacRequest{.folder = folder, .user = user, .source = Source::argument},
                      environment);
  }
  // The text `named` is what the message must contain, such as the path or the user at fault. The
  // function returns void because ASSERT_TRUE leaves it with a plain return; that ends this
  // helper, not the calling test, which goes on.
  static void expectRefused(const std::variant<MacChoice, MacRefusal>& result, Reason reason,
                            const std::string& named) {
    ASSERT_TRUE(std::holds_alternative<MacRefusal>(result)) << named;
    EXPECT_EQ(std::get<MacRefusal>(result).reason, reason) << named;
    EXPECT_NE(std::get<MacRefusal>(result).message.find(named), std::string::npos)
        << std::get<MacRefusal>(result).message;
  }

  // Must be declared before `environment`, whose initializer calls folder.at: members are
  // initialized in the order of their declaration.
  TemporaryFolder folder;
  // Whose demo key is "data/tarvik/demo.key" in the folder.
  EnvironmentLookup environment = environmentOf({{"XDG_DATA_HOME", folder.at("data")}});
};

// Two user folders would make a mounted Mac ambiguous, but the mark makes this the demo Mac, whose
// user is "fixture". Naming "ann" is refused even though Users/ann exists.
TEST_F(CheckedMacTest, ADemoLayoutHasItsOneUser) {
  folder.folder("Users/fixture");
  folder.folder("Users/ann");
  // markDemoMac gives nullopt on success and a failure text otherwise. The key doesn't exist yet,
  // so this call makes it as well.
  ASSERT_EQ(markDemoMac(folder.path(), *demoKeyFile(environment)), std::nullopt);
  const auto choice = check(folder.path());
  ASSERT_TRUE(std::holds_alternative<MacChoice>(choice));
  EXPECT_EQ(std::get<MacChoice>(choice).kind, MacChoice::Kind::demo);
  EXPECT_EQ(std::get<MacChoice>(choice).folder, folder.path());
  EXPECT_EQ(std::get<MacChoice>(choice).user, "fixture");
  expectRefused(check(folder.path(), "ann"), Reason::unknownUser, "ann");
}

// Only a folder that holds this installation's mark is the demo Mac, wherever it is; any
// other folder with a user "fixture" is a mounted Mac, and its sidecars count for nothing.
TEST_F(CheckedMacTest, TheDemoMacIsTheFolderThatHoldsThisInstallationsMark) {
  const std::string key = *demoKeyFile(environment);
  const std::string otherKey = folder.at("elsewhere/demo.key");
  folder.folder("marked/Users/fixture");
  ASSERT_EQ(markDemoMac(folder.at("marked"), key), std::nullopt);
  // The bytes of a real mark, from which the rows below make their altered ones.
  const std::string validMark = folder.contents("marked/" + std::string(kDemoMarkFile));
  ASSERT_FALSE(validMark.empty());
  // Writes the bytes straight into the mark's place without going through markDemoMac, so that a
  // row can put there what marking would not produce.
  const auto markAs = [&](const std::string& mac, std::string_view contents) {
    folder.file(mac + "/" + std::string(kDemoMarkFile), contents);
  };
  struct Case {
    std::string name;
    std::function<void(const std::string& mac)> make;  // in the Mac `mac`, with Users/fixture
    MacChoice::Kind kind;
  };
  // Each bad row differs from a valid mark in one respect. A valid beginning with a mebibyte of
  // "x" after it must not pass, so the whole file counts. Nobody writes to the pipe, so a check
  // that opened it for reading in the ordinary blocking way would hang here.
  const std::vector<Case> cases{
      {"marked, then moved",
       [&](const std::string& mac) {
         // The mark is made under one path and then renamed to another, which shows that it isn't
         // bound to the path. The folder prepared by the loop is removed first, because a rename
         // onto a folder that isn't empty fails.
         folder.folder("moving/Users/fixture");
         ASSERT_EQ(markDemoMac(folder.at("moving"), key), std::nullopt);
         std::filesystem::remove_all(folder.at(mac));
         std::filesystem::rename(folder.at("moving"), folder.at(mac));
       },
       MacChoice::Kind::demo},
      {"no mark", [](const std::string&) {}, MacChoice::Kind::mounted},
      {"a forged seal",
       [&](const std::string& mac) {
         std::string forged = validMark;
         // Changes one character and keeps the length: "0" becomes "1" and anything else becomes
         // "0", so the result differs from the valid mark whatever stood there.
         forged[forged.size() - 2] = forged[forged.size() - 2] == '0' ? '1' : '0';
         markAs(mac, forged);
       },
       MacChoice::Kind::mounted},
      {"another installation's mark",
       [&](const std::string& mac) {
         // This mark is sound in itself, but made with the key at elsewhere/demo.key, while the
         // check uses the key from the environment.
         ASSERT_EQ(markDemoMac(folder.at(mac), otherKey), std::nullopt);
       },
       MacChoice::Kind::mounted},
      {"a link to a valid mark",
       [&](const std::string& mac) {
         // The link leads to a mark made with the right key, so it is the link itself that
         // disqualifies it.
         folder.link(mac + "/" + std::string(kDemoMarkFile),
                     folder.at("marked/" + std::string(kDemoMarkFile)));
       },
       MacChoice::Kind::mounted},
      {"a valid mark with more after it",
       [&](const std::string& mac) { markAs(mac, validMark + std::string(1 << 20, 'x')); },
       MacChoice::Kind::mounted},
      {"garbage of a mark's size",
       [&](const std::string& mac) { markAs(mac, std::string(validMark.size(), '\xff')); },
       MacChoice::Kind::mounted},
      {"an empty mark", [&](const std::string& mac) { markAs(mac, ""); }, MacChoice::Kind::mounted},
      {"a pipe in the mark's place",
       [&](const std::string& mac) { folder.fifo(mac + "/" + std::string(kDemoMarkFile)); },
       MacChoice::Kind::mounted},
      {"a folder in the mark's place",
       [&](const std::string& mac) { folder.folder(mac + "/" + std::string(kDemoMarkFile)); },
       MacChoice::Kind::mounted},
  };
  for (std::size_t index = 0; index < cases.size(); ++index) {
    // A folder for each row, case0 to case9, keeps one row's mark or pipe from reaching the next.
    const std::string mac = "case" + std::to_string(index);
    folder.folder(mac + "/Users/fixture");
    cases[index].make(mac);
    const auto choice = check(folder.at(mac));
    ASSERT_TRUE(std::holds_alternative<MacChoice>(choice)) << cases[index].name;
    EXPECT_EQ(std::get<MacChoice>(choice).kind, cases[index].kind) << cases[index].name;
    // Both kinds answer "fixture", here the one user folder there is, so the kind alone tells a
    // demo Mac from a mounted one.
    EXPECT_EQ(std::get<MacChoice>(choice).user, "fixture") << cases[index].name;
  }
  // Without its key, no mark is valid.
  std::filesystem::remove(key);
  // The folder and its mark are unchanged; the key's removal alone turns the answer to mounted.
  const auto keyless = check(folder.at("marked"));
  ASSERT_TRUE(std::holds_alternative<MacChoice>(keyless));
  EXPECT_EQ(std::get<MacChoice>(keyless).kind, MacChoice::Kind::mounted);
}

// The default demo folder, laid out before layouts were marked, is still the demo Mac without a
// mark, however it is asked for, and takes one; a link in its place is not that folder.
TEST_F(CheckedMacTest, TheDefaultDemoFolderIsTheDemoMacWithoutAMark) {
  const std::string demo = *defaultDemoMacFolder(environment);
  folder.folder("data/tarvik/demo-mac/Users/fixture");
  // Uses EXPECT_TRUE because ASSERT_TRUE can't be used in a lambda that returns a value. After a
  // refusal it gives `mounted`, so the failure is reported without std::get throwing.
  const auto kindOf = [&](const std::string& mac, Source source) {
    const auto choice = checkedMac(MacRequest{.folder = mac, .source = source}, environment);
    EXPECT_TRUE(std::holds_alternative<MacChoice>(choice)) << mac;
    return std::holds_alternative<MacChoice>(choice) ? std::get<MacChoice>(choice).kind
                                                     : MacChoice::Kind::mounted;
  };
  EXPECT_EQ(kindOf(demo, Source::demoDefault), MacChoice::Kind::demo);
  // "/Users/.." leads back to the same folder, and the source is now a switch: neither the
  // spelling nor the way of asking may change the answer.
  EXPECT_EQ(kindOf(demo + "/Users/..", Source::argument), MacChoice::Kind::demo);

  const std::string key = *demoKeyFile(environment);
  ASSERT_EQ(markDemoMac(demo, key), std::nullopt);
  // Asks for the mark directly, because the check would call this folder the demo Mac even if no
  // mark had been written.
  EXPECT_TRUE(holdsDemoMark(*RootedFolder::open(demo, Resolution::inRoot), key));
  const std::string mark = folder.contents("data/tarvik/demo-mac/" + std::string(kDemoMarkFile));
  // Marking a folder that already holds a valid mark succeeds and leaves the same bytes.
  ASSERT_EQ(markDemoMac(demo, key), std::nullopt);
  EXPECT_EQ(folder.contents("data/tarvik/demo-mac/" + std::string(kDemoMarkFile)), mark);

  folder.folder("volume/Users/fixture");
  std::filesystem::rename(demo, folder.at("laid-out"));
  // The default path now leads through a link to "volume", which has a user "fixture" but no mark.
  // The real demo folder, mark included, lies aside as "laid-out".
  folder.link("data/tarvik/demo-mac", folder.at("volume"));
  EXPECT_EQ(kindOf(demo, Source::demoDefault), MacChoice::Kind::mounted);
}

// The first mark makes the key, for its owner alone; later marks use it, and a key already in
// place is never replaced.
TEST_F(CheckedMacTest, MarksShareOneKeyMadeOnceForItsOwner) {
  folder.folder("a/Users/fixture");
  folder.folder("b/Users/fixture");
  const std::string key = *demoKeyFile(environment);
  ASSERT_EQ(markDemoMac(folder.at("a"), key), std::nullopt);
  struct stat status {};
  // lstat looks at the file itself, so a link in the key's place would show up. The mask 07777
  // takes in the set-id and sticky bits, so the mode must be exactly 0600.
  ASSERT_EQ(::lstat(key.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(status.st_size, static_cast<off_t>(kDemoKeySize));
  // Nothing in this test made data/tarvik beforehand: it came into being with the key, and must be
  // closed to others too.
  ASSERT_EQ(::lstat(folder.at("data/tarvik").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  const std::string made = folder.contents("data/tarvik/demo.key");

  ASSERT_EQ(markDemoMac(folder.at("b"), key), std::nullopt);
  // The bytes offered here differ from the key in place, and the call must report failure. The
  // comparison after it would also notice if the mark on "b" had made a new key.
  EXPECT_FALSE(createKeyFile(key, base::Bytes(kDemoKeySize, 7)));
  EXPECT_EQ(folder.contents("data/tarvik/demo.key"), made);
  // Had the second mark replaced the key, the mark on "a" would no longer be valid.
  for (const std::string mac : {"a", "b"}) {
    const auto choice = check(folder.at(mac));
    ASSERT_TRUE(std::holds_alternative<MacChoice>(choice)) << mac;
    EXPECT_EQ(std::get<MacChoice>(choice).kind, MacChoice::Kind::demo) << mac;
  }
}

// An unfit key file marks nothing and stays as it is.
TEST_F(CheckedMacTest, AnUnfitDemoKeyMarksNothingAndIsKept) {
  folder.folder("mac/Users/fixture");
  // A key of the right size, so that the link row fails for being a link and not for what it leads
  // to.
  folder.file("good.key", std::string(kDemoKeySize, 'k'));
  const std::string key = *demoKeyFile(environment);
  const std::vector<std::pair<std::string, std::function<void()>>> cases{
      {"a link", [&] { folder.link("data/tarvik/demo.key", folder.at("good.key")); }},
      {"a short file",
       [&] { folder.file("data/tarvik/demo.key", std::string(kDemoKeySize - 1, 'k')); }},
      {"a folder", [&] { folder.folder("data/tarvik/demo.key"); }},
  };
  for (const auto& [name, make] : cases) {
    // Clears the previous row's key. Links are removed without being followed, so good.key stays.
    std::filesystem::remove_all(folder.at("data"));
    make();
    // symlink_status describes the link itself. The same type afterwards shows that the unfit key
    // wasn't swapped for a proper one.
    const auto before = std::filesystem::symlink_status(key).type();
    const auto failure = markDemoMac(folder.at("mac"), key);
    ASSERT_TRUE(failure.has_value()) << name;
    EXPECT_NE(failure->find(key), std::string::npos) << *failure;
    EXPECT_EQ(std::filesystem::symlink_status(key).type(), before) << name;
    EXPECT_FALSE(std::filesystem::exists(folder.at("mac/" + std::string(kDemoMarkFile)))) << name;
  }
  // Anything written through the link would have ended up in this file.
  EXPECT_EQ(folder.contents("good.key"), std::string(kDemoKeySize, 'k'));
}

// "Shared", the hidden folder and the link don't count as users, which leaves ann as the one user
// and makes the first check unambiguous.
TEST_F(CheckedMacTest, AMountedMacTakesItsOneUserOrTheOneNamed) {
  folder.folder("Users/Shared");
  folder.folder("Users/.hidden");
  folder.folder("Users/ann");
  folder.link("Users/linked", "ann");
  auto choice = check(folder.path() + "/Users/..");
  ASSERT_TRUE(std::holds_alternative<MacChoice>(choice));
  EXPECT_EQ(std::get<MacChoice>(choice).kind, MacChoice::Kind::mounted);
  // The folder was asked for with "/Users/.." at its end but comes back in its plain form.
  EXPECT_EQ(std::get<MacChoice>(choice).folder, folder.path());
  EXPECT_EQ(std::get<MacChoice>(choice).user, "ann");

  folder.folder("Users/bo");
  // With a second user the choice can't be made without a name, and the message lists the
  // candidates.
  expectRefused(check(folder.path()), Reason::severalUsers, "ann, bo");
  choice = check(folder.path(), "bo");
  ASSERT_TRUE(std::holds_alternative<MacChoice>(choice));
  EXPECT_EQ(std::get<MacChoice>(choice).user, "bo");
  // A user must be the name of a real folder directly in Users. As mere paths, "ann/../bo" would
  // reach bo, ".." the Mac's folder and "linked" ann, so an existence test alone would let them
  // through.
  for (const std::string user : {"cy", "..", "ann/../bo", "linked"})
    expectRefused(check(folder.path(), user), Reason::unknownUser, "\"" + user + "\"");
}

// A user typed with a composed accent names the folder a Mac's disk keeps decomposed (and the
// reverse) on a copy whose file system tells the two apart: the choice takes the Mac's own
// spelling, which every path of that user then shares.
TEST_F(CheckedMacTest, AUserNamedInEitherSpellingIsTheFolderAsTheMacSpellsIt) {
  // The same name to a reader, but different bytes: in UTF-8 the first has six, with the accent as
  // a character of its own after the "e", and the second has five.
  const std::string decomposed = "jose\u0301", composed = "jos\u00e9";
  folder.folder("Users/" + decomposed);
  folder.folder("Users/ann");
  folder.folder("Users/Zoe\u0308");
  // Both spellings are asked for, and the answer is in each case the one on the disk. Three user
  // folders exist, so the name is really needed to choose.
  const struct {
    std::string asked;
    std::string chosen;
  } cases[] = {{composed, decomposed}, {decomposed, decomposed}, {"Zo\u00eb", "Zoe\u0308"}};
  for (const auto& c : cases) {
    const auto choice = check(folder.path(), c.asked);
    ASSERT_TRUE(std::holds_alternative<MacChoice>(choice)) << c.asked;
    EXPECT_EQ(std::get<MacChoice>(choice).user, c.chosen) << c.asked;
  }
  // Matching makes the two spellings equal but doesn't drop accents: a plain "e" is another name.
  expectRefused(check(folder.path(), "jose"), Reason::unknownUser, "\"jose\"");
}

TEST_F(CheckedMacTest, RefusesMissingFoldersFilesAndMacsWithoutUsers) {
  expectRefused(check(folder.at("gone")), Reason::missingFolder, folder.at("gone"));
  folder.file("plain");
  // Something exists at this path, so the reason is that it can't be read as a folder, not that it
  // is missing.
  expectRefused(check(folder.at("plain")), Reason::unreadableFolder, folder.at("plain"));
  folder.folder("empty");
  expectRefused(check(folder.at("empty")), Reason::noUsers, folder.at("empty"));
}

// The check runs in a child that gives up root (the tests run as root, who reads everything),
// and the child's exit code tells the reason.
TEST_F(CheckedMacTest, RefusesAFolderThatCannotBeRead) {
  constexpr uid_t kNobody = 65534;
  folder.folder("locked/Users/ann");
  // The child must be able to pass through the temporary folder once it isn't root, so that
  // "locked" is what stops it.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.at("locked").c_str(), 0700), 0);
  // Without root the child stays the owner, whom mode 0700 would let in, so the owner's rights go
  // as well.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(folder.at("locked").c_str(), 0), 0);
  }
  // Giving up root can't be undone, so it is left to a child and the test process keeps its
  // rights.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: after setuid the process would no longer have the right to change it.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(100);
    const auto result = check(folder.at("locked"));
    const auto* refused = std::get_if<MacRefusal>(&result);
    // Exit codes 100, 101 and 102 mean that root couldn't be given up, that nothing was refused,
    // and that the message lacks the path. _exit ends the child without running destructors, so it
    // doesn't remove the temporary folder the parent still uses.
    const bool named =
        refused != nullptr && refused->message.find(folder.at("locked")) != std::string::npos;
    ::_exit(refused == nullptr ? 101 : named ? static_cast<int>(refused->reason) : 102);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(folder.at("locked").c_str(), 0700);  // so that the folder can be removed
  // A child killed by a signal has no exit code to compare. This stands after the chmod because a
  // failing ASSERT leaves the test at once, and the folder would stay locked.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(Reason::unreadableFolder));
}

}  // namespace
}  // namespace platform
