// The choice of the Mac folder: switches over the environment over the default, and the checks.

#include "platform/mac_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using Reason = MacRefusal::Reason;
using Source = MacRequest::Source;
using testing::TemporaryFolder;

EnvironmentLookup environmentOf(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(RequestedMacTest, SwitchOverEnvironmentOverDefault) {
  struct Case {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::string folder;
    std::optional<std::string> user;
    Source source;
  };
  const std::map<std::string, std::string> home{{"HOME", "/home/u"}};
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
    ASSERT_TRUE(std::holds_alternative<MacRequest>(request)) << c.folder;
    EXPECT_EQ(std::get<MacRequest>(request).folder, c.folder);
    EXPECT_EQ(std::get<MacRequest>(request).user, c.user);
    EXPECT_EQ(std::get<MacRequest>(request).source, c.source);
  }
}

TEST(RequestedMacTest, RefusesSwitchesWithoutValuesAndANowhereDefault) {
  for (const auto& arguments : {std::vector<std::string>{"--mac"}, {"--mac="}, {"--mac-user"}}) {
    const auto request = requestedMac(arguments, environmentOf({{"HOME", "/h"}}));
    ASSERT_TRUE(std::holds_alternative<MacRefusal>(request));
    EXPECT_EQ(std::get<MacRefusal>(request).reason, Reason::badArguments);
    EXPECT_NE(std::get<MacRefusal>(request).message.find("--mac"), std::string::npos);
  }
  const auto nowhere = requestedMac({}, environmentOf({}));
  ASSERT_TRUE(std::holds_alternative<MacRefusal>(nowhere));
  EXPECT_EQ(std::get<MacRefusal>(nowhere).reason, Reason::noDataFolder);
}

class CheckedMacTest : public ::testing::Test {
 protected:
  std::variant<MacChoice, MacRefusal> check(const std::string& folder,
                                            std::optional<std::string> user = {}) const {
    return checkedMac(MacRequest{.folder = folder, .user = user, .source = Source::argument});
  }
  static void expectRefused(const std::variant<MacChoice, MacRefusal>& result, Reason reason,
                            const std::string& named) {
    ASSERT_TRUE(std::holds_alternative<MacRefusal>(result)) << named;
    EXPECT_EQ(std::get<MacRefusal>(result).reason, reason) << named;
    EXPECT_NE(std::get<MacRefusal>(result).message.find(named), std::string::npos)
        << std::get<MacRefusal>(result).message;
  }

  TemporaryFolder folder;
};

TEST_F(CheckedMacTest, ADemoLayoutHasItsOneUser) {
  folder.folder("Users/fixture");
  folder.folder("Users/ann");
  const auto choice = check(folder.path());
  ASSERT_TRUE(std::holds_alternative<MacChoice>(choice));
  EXPECT_EQ(std::get<MacChoice>(choice).kind, MacChoice::Kind::demo);
  EXPECT_EQ(std::get<MacChoice>(choice).folder, folder.path());
  EXPECT_EQ(std::get<MacChoice>(choice).user, "fixture");
  expectRefused(check(folder.path(), "ann"), Reason::unknownUser, "ann");
}

TEST_F(CheckedMacTest, AMountedMacTakesItsOneUserOrTheOneNamed) {
  folder.folder("Users/Shared");
  folder.folder("Users/.hidden");
  folder.folder("Users/ann");
  folder.link("Users/linked", "ann");
  auto choice = check(folder.path() + "/Users/..");
  ASSERT_TRUE(std::holds_alternative<MacChoice>(choice));
  EXPECT_EQ(std::get<MacChoice>(choice).kind, MacChoice::Kind::mounted);
  EXPECT_EQ(std::get<MacChoice>(choice).folder, folder.path());
  EXPECT_EQ(std::get<MacChoice>(choice).user, "ann");

  folder.folder("Users/bo");
  expectRefused(check(folder.path()), Reason::severalUsers, "ann, bo");
  choice = check(folder.path(), "bo");
  ASSERT_TRUE(std::holds_alternative<MacChoice>(choice));
  EXPECT_EQ(std::get<MacChoice>(choice).user, "bo");
  for (const std::string user : {"cy", "..", "ann/../bo", "linked"})
    expectRefused(check(folder.path(), user), Reason::unknownUser, "\"" + user + "\"");
}

TEST_F(CheckedMacTest, RefusesMissingFoldersFilesAndMacsWithoutUsers) {
  expectRefused(check(folder.at("gone")), Reason::missingFolder, folder.at("gone"));
  folder.file("plain");
  expectRefused(check(folder.at("plain")), Reason::unreadableFolder, folder.at("plain"));
  folder.folder("empty");
  expectRefused(check(folder.at("empty")), Reason::noUsers, folder.at("empty"));
}

// The check runs in a child that gives up root (the tests run as root, who reads everything),
// and the child's exit code tells the reason.
TEST_F(CheckedMacTest, RefusesAFolderThatCannotBeRead) {
  constexpr uid_t kNobody = 65534;
  folder.folder("locked/Users/ann");
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.at("locked").c_str(), 0700), 0);
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(folder.at("locked").c_str(), 0), 0);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(100);
    const auto result = check(folder.at("locked"));
    const auto* refused = std::get_if<MacRefusal>(&result);
    const bool named =
        refused != nullptr && refused->message.find(folder.at("locked")) != std::string::npos;
    ::_exit(refused == nullptr ? 101 : named ? static_cast<int>(refused->reason) : 102);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(folder.at("locked").c_str(), 0700);  // so that the folder can be removed
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(Reason::unreadableFolder));
}

}  // namespace
}  // namespace platform
