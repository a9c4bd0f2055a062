// tarvik-helper-setup's work on its files, where systemd does not run.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "helper-tool/setup/helper_setup_tool.h"
#include "helper-tool/tests/helper_test_mac.h"
#include "platform/helper_registration/helper_config.h"

namespace tarvik::helper::testing {
namespace {

class HelperSetupTest : public ::testing::Test {
 protected:
  void SetUp() override { TARVIK_SKIP_UNLESS_ROOT(); }

  int setup(const std::vector<std::string>& arguments) {
    out_.str("");
    err_.str("");
    return runHelperSetup(arguments, places_, out_, err_);
  }

  // In a folder closed to others all the way up, as the tests' sticky temporary folder is not.
  TestMac mac_{"/var/lib"};
  SetupPlaces places_{.config = mac_.outside() + "/etc/helper.json",
                      .dropIn = mac_.outside() + "/units/helper.service.d/tarvik-mac.conf",
                      .app = "/usr/bin/tarvik",
                      .helper = "/usr/libexec/tarvik/tarvik-helper",
                      .systemdRuns = mac_.outside() + "/no-systemd",
                      .systemctl = "/bin/false",
                      .socketUnit = "helper.socket",
                      .serviceUnit = "helper.service"};
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(HelperSetupTest, ServesTheMacForEachUserAndSaysHowToStartByHand) {
  ASSERT_EQ(setup({"--mac", mac_.folder(), "--user", "1000"}), 0) << err_.str();
  ASSERT_EQ(setup({"--mac", mac_.folder(), "--user", "1001"}), 0) << err_.str();

  EXPECT_EQ(platform::readHelperConfig(places_.config),
            (platform::HelperConfig{
                .mac = mac_.folder(), .app = "/usr/bin/tarvik", .users = {1000, 1001}}));
  struct stat status {};
  ASSERT_EQ(::stat(places_.config.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  std::ifstream dropIn(places_.dropIn);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(dropIn), {}),
            "[Service]\nReadWritePaths=\"" + mac_.folder() + "\"\n");
  EXPECT_NE(out_.str().find("Start the helper by hand as root: /usr/libexec/tarvik/tarvik-helper"),
            std::string::npos);

  EXPECT_EQ(setup({"--off"}), 0);
  EXPECT_FALSE(std::filesystem::exists(places_.config));
  EXPECT_FALSE(std::filesystem::exists(places_.dropIn));
}

TEST_F(HelperSetupTest, RefusesAMacFolderThatIsNotRootsAlone) {
  ::chmod(mac_.folder().c_str(), 0775);
  EXPECT_EQ(setup({"--mac", mac_.folder(), "--user", "1000"}), 78);
  EXPECT_NE(err_.str().find("must belong to root"), std::string::npos) << err_.str();
  EXPECT_FALSE(std::filesystem::exists(places_.config));
}

TEST_F(HelperSetupTest, RefusesAMacBelowAFolderOthersMayWriteEvenWhenSticky) {
  const TestMac sticky;  // in the tests' temporary folder
  const std::string shared = sticky.outside() + "/shared";
  std::filesystem::create_directories(shared + "/mac");
  ::chmod(shared.c_str(), 01777);
  EXPECT_EQ(setup({"--mac", shared + "/mac", "--user", "1000"}), 78);
  EXPECT_NE(err_.str().find("sticky folder"), std::string::npos) << err_.str();
  EXPECT_FALSE(std::filesystem::exists(places_.config));
}

TEST_F(HelperSetupTest, RefusesMisuse) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                    {"--mac", "/x"},
                                                    {"--mac", "/x", "--user", "ann"},
                                                    {"--off", "--mac", "/x"},
                                                    {"--mac", "/x", "--user", "1", "--extra"}}) {
    EXPECT_EQ(setup(arguments), 64);
  }
  EXPECT_EQ(setup({"--mac", "relative", "--user", "1"}), 64);
}

// Help asked for is an answer, for any user; help among other words is misuse.
TEST(HelperSetupHelp, AskedForHelpIsTheUsageOnTheOutputAndSuccess) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    bool onOutput;
  };
  for (const Case& c :
       {Case{{"--help"}, 0, true}, Case{{"-h"}, 0, true}, Case{{"--off", "--help"}, 64, false},
        Case{{"--help", "--mac", "/x", "--user", "1"}, 64, false}, Case{{"help"}, 64, false}}) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runHelperSetup(c.arguments, SetupPlaces{}, out, err), c.status) << c.arguments[0];
    const std::string usage = c.onOutput ? out.str() : err.str();
    const std::string other = c.onOutput ? err.str() : out.str();
    EXPECT_TRUE(usage.starts_with("usage: tarvik-helper-setup --mac FOLDER --user UID | --off\n"))
        << usage;
    EXPECT_EQ(other, "");
  }
}

}  // namespace
}  // namespace tarvik::helper::testing
