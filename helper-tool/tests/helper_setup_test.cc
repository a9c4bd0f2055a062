// tarvik-helper-setup's work on its files, where systemd does not run.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/process_runner.h"
#include "helper-tool/setup/helper_setup_tool.h"
#include "helper-tool/tests/helper_test_mac.h"
#include "platform/helper_registration/helper_config.h"

namespace tarvik::helper::testing {
namespace {

class HelperSetupTest : public ::testing::Test {
 protected:
  void SetUp() override { TARVIK_SKIP_UNLESS_ROOT(); }

  // Empties both streams first, so a test reads the messages of its latest call and not those of
  // earlier ones.
  int setup(const std::vector<std::string>& arguments) {
    out_.str("");
    err_.str("");
    return runHelperSetup(arguments, places_, out_, err_);
  }

  // In a folder closed to others all the way up, as the tests' sticky temporary folder is not.
  TestMac mac_{"/var/lib"};
  // Declared after `mac_`, whose folder its paths are built from. The files written lie beside the
  // test Mac, and /bin/false as systemctl keeps a call from reaching the host's units.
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
  // The second run for the same Mac adds its user to the first: the configuration read back below
  // holds both 1000 and 1001.
  ASSERT_EQ(setup({"--mac", mac_.folder(), "--user", "1001"}), 0) << err_.str();

  EXPECT_EQ(platform::readHelperConfig(places_.config),
            (platform::HelperConfig{
                .mac = mac_.folder(), .app = "/usr/bin/tarvik", .users = {1000, 1001}}));
  struct stat status {};
  ASSERT_EQ(::stat(places_.config.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  std::ifstream dropIn(places_.dropIn);
  // The whole text is compared, so two runs must leave one entry and not two. The quotes keep a
  // folder with spaces in its name a single path for systemd.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(dropIn), {}),
            "[Service]\nReadWritePaths=\"" + mac_.folder() + "\"\n");
  // The output is that of the second run, so the hint is given each time and not just at the first
  // setup.
  EXPECT_NE(out_.str().find("Start the helper by hand as root: /usr/libexec/tarvik/tarvik-helper"),
            std::string::npos);

  // Turning it off needs no folder or user, and it removes both files that the setup wrote.
  EXPECT_EQ(setup({"--off"}), 0);
  EXPECT_FALSE(std::filesystem::exists(places_.config));
  EXPECT_FALSE(std::filesystem::exists(places_.dropIn));
}

TEST_F(HelperSetupTest, RefusesAMacFolderThatIsNotRootsAlone) {
  ::chmod(mac_.folder().c_str(), 0775);
  // The folder still belongs to root, but 0775 lets its group write, and that is enough to refuse
  // it.
  EXPECT_EQ(setup({"--mac", mac_.folder(), "--user", "1000"}), 78);
  EXPECT_NE(err_.str().find("must belong to root"), std::string::npos) << err_.str();
  // A refusal comes before anything is written, so no configuration is left for a helper to start
  // from.
  EXPECT_FALSE(std::filesystem::exists(places_.config));
}

TEST_F(HelperSetupTest, RefusesAMacBelowAFolderOthersMayWriteEvenWhenSticky) {
  const TestMac sticky;  // in the tests' temporary folder
  const std::string shared = sticky.outside() + "/shared";
  // Modes given at creation are cut by the umask, so the shared folder gets its 01777 from a chmod
  // of its own. The Mac inside keeps the mode it was created with; the folder above it is the
  // reason for the refusal.
  std::filesystem::create_directories(shared + "/mac");
  ::chmod(shared.c_str(), 01777);
  EXPECT_EQ(setup({"--mac", shared + "/mac", "--user", "1000"}), 78);
  EXPECT_NE(err_.str().find("sticky folder"), std::string::npos) << err_.str();
  EXPECT_FALSE(std::filesystem::exists(places_.config));
}

TEST_F(HelperSetupTest, RefusesMisuse) {
  // In turn: no words at all, a Mac without a user, a user that is no number, two modes at once,
  // and a word too many.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                    {"--mac", "/x"},
                                                    {"--mac", "/x", "--user", "ann"},
                                                    {"--off", "--mac", "/x"},
                                                    {"--mac", "/x", "--user", "1", "--extra"}}) {
    EXPECT_EQ(setup(arguments), 64);
  }
  // A relative path is misuse too, so it gives 64 and not the 78 of a folder that was looked at
  // and refused.
  EXPECT_EQ(setup({"--mac", "relative", "--user", "1"}), 64);
}

// Help asked for is an answer, for any user; help among other words is misuse.
TEST(HelperSetupHelp, AskedForHelpIsTheUsageOnTheOutputAndSuccess) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    // Which stream must carry the usage; the other one must stay empty.
    bool onOutput;
  };
  for (const Case& c :
       {Case{{"--help"}, 0, true}, Case{{"-h"}, 0, true}, Case{{"--off", "--help"}, 64, false},
        Case{{"--help", "--mac", "/x", "--user", "1"}, 64, false}, Case{{"help"}, 64, false}}) {
    std::ostringstream out;
    std::ostringstream err;
    // The failure message takes the first word, so each case here needs at least one; the call
    // without words is tested in RefusesMisuse.
    EXPECT_EQ(runHelperSetup(c.arguments, SetupPlaces{}, out, err), c.status) << c.arguments[0];
    const std::string usage = c.onOutput ? out.str() : err.str();
    const std::string other = c.onOutput ? err.str() : out.str();
    EXPECT_TRUE(usage.starts_with("usage: tarvik-helper-setup --mac FOLDER --user UID | --off\n"))
        << usage;
    EXPECT_EQ(other, "");
  }
}

// The package's postrm on purge, run against a scratch root after a setup there and a hand
// edit: nothing of the helper's is left below it.
TEST(HelperPackagePurge, LeavesNothingTheSetupOrTheAdministratorWrote) {
  TARVIK_SKIP_UNLESS_ROOT();
  const TestMac mac{"/var/lib"};
  const std::string root = mac.outside() + "/root";
  const std::string service = TARVIK_HELPER_SERVICE;
  const std::string units = root + "/etc/systemd/system";
  // The install's own places, below the scratch root.
  SetupPlaces places = SetupPlaces::installed();
  // Joined as strings on purpose: these paths are absolute, and the path operator / would drop the
  // scratch root in front of them.
  places.config = root + places.config;
  places.dropIn = root + places.dropIn;
  places.systemdRuns = root + places.systemdRuns;
  places.systemctl = "/bin/false";
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(runHelperSetup({"--mac", mac.folder(), "--user", "1000"}, places, out, err), 0)
      << err.str();
  // A file that the setup didn't write, so removing just the known files would leave it and its
  // folder behind.
  std::ofstream(root + "/etc/tarvik/notes.txt") << "edited by hand\n";
  std::filesystem::create_directories(units + "/sockets.target.wants");
  // Stands for the link that enabling the socket unit makes. Its target need not exist, since the
  // link itself is what must go.
  std::filesystem::create_symlink("/usr/lib/systemd/system/" + service + ".socket",
                                  units + "/sockets.target.wants/" + service + ".socket");

  // dpkg runs the script in this order on a purge, so the second run must also cope with what the
  // first already removed.
  for (const std::string action : {"remove", "purge"}) {
    // DPKG_ROOT points the script at the scratch root in place of the host's own files.
    const auto result = base::runProcess(
        {.executable = "/bin/sh",
         .arguments = {TARVIK_HELPER_POSTRM, action},
         .environment = std::vector<std::string>{"PATH=/usr/bin:/bin", "DPKG_ROOT=" + root},
         .errorInOutput = true});
    ASSERT_EQ(result.status, 0) << action << ": " << result.output;
  }

  std::vector<std::string> left;
  // Collects what is not a folder, and folders named after the service, such as a drop-in folder.
  // Other empty folders, like the one for units, may stay.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (!entry.is_directory() || entry.path().filename().string().find(service) == 0)
      left.push_back(entry.path().string());
  EXPECT_EQ(left, std::vector<std::string>{});
  // The loop above passes over an empty configuration folder, so its removal is checked here.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(places.config).parent_path()));
}

}  // namespace
}  // namespace tarvik::helper::testing
