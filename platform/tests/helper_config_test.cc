/*
 * Writes configurations to real files and reads them back, because the reader judges a file's mode
 * as well as its text. A good configuration must come back equal to the one written, and damaged
 * text or loose permissions must give no value.
 */
#include "platform/helper_registration/helper_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

class HelperConfigTest : public ::testing::Test {
 protected:
  std::optional<HelperConfig> read(std::string_view text, mode_t mode = 0644) {
    // The chmod after writing sets the exact mode, which the umask would otherwise trim at
    // creation.
    folder_.file("helper.json", text);
    ::chmod(folder_.at("helper.json").c_str(), mode);
    return readHelperConfig(folder_.at("helper.json"), ::getuid());
  }

  testing::TemporaryFolder folder_;
};

TEST_F(HelperConfigTest, ReadsWhatItWrites) {
  const HelperConfig config{.mac = "/home/ann/Mac", .app = "/usr/bin/tarvik", .users = {1000, 0}};
  EXPECT_EQ(base::compactJson(base::toJson(config)),
            R"({"mac":"/home/ann/Mac","app":"/usr/bin/tarvik","users":[1000,0]})");
  EXPECT_EQ(read(base::compactJson(base::toJson(config))), config);
}

TEST_F(HelperConfigTest, RefusesAnythingButAStrictFileOfTheOwner) {
  const std::string good = R"({"mac":"/m","app":"/a","users":[]})";
  // The text must pass at 0644 first, so that the next two refusals can only come from the write
  // bit for group (0664) or others (0646).
  ASSERT_TRUE(read(good));
  EXPECT_FALSE(read(good, 0664));
  EXPECT_FALSE(read(good, 0646));
  // Each text breaks one rule: a missing member, a negative, quoted or fractional user, an unknown
  // member, a wrong top-level type, or no text at all.
  for (const std::string text :
       {R"({"mac":"/m","app":"/a"})", R"({"mac":"/m","app":"/a","users":[-1]})",
        R"({"mac":"/m","app":"/a","users":["1"]})", R"({"mac":"/m","app":"/a","users":[],"x":1})",
        R"([])", "", R"({"mac":"/m","app":"/a","users":[1.5]})"}) {
    EXPECT_FALSE(read(text)) << text;
  }
  EXPECT_FALSE(read(std::string(kHelperConfigLimit + 1, ' ')));
  folder_.link("link.json", folder_.at("helper.json"));
  EXPECT_FALSE(readHelperConfig(folder_.at("link.json"), ::getuid()));
  EXPECT_FALSE(readHelperConfig(folder_.at("helper.json"), ::getuid() + 1));
  EXPECT_FALSE(readHelperConfig(folder_.at("missing.json"), ::getuid()));
}

}  // namespace
}  // namespace platform
