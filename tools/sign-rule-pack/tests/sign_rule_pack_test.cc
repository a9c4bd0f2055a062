// The signing tool makes packs that the application accepts.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "CrandleKit/updates/appcast_feed.h"
#include "TarvikCore/scan/rule_pack.h"
#include "base/base64.h"
#include "platform/tests/temporary_folder.h"

namespace {

using platform::testing::TemporaryFolder;
using tarvik::RulePack;

// `status` is what pclose() returns, a wait status and not the plain exit code: on Linux an exit
// code of 1 arrives as 256. Compare it with 0 only. It is -1 when the pipe could not be opened.
struct ToolRun {
  int status;
  std::string output;
};

// The command goes through the shell, which splits `arguments` at spaces, so paths passed in must
// hold none. Error text is dropped and `output` has standard output alone.
ToolRun runTool(const std::string& arguments) {
  const std::string command = std::string(SIGN_RULE_PACK) + " " + arguments + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[256];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // Closed only after reading to the end, so the tool is never cut off while still printing;
  // pclose() then waits for it to exit.
  const int status = pipe != nullptr ? ::pclose(pipe) : -1;
  return {.status = status, .output = output};
}

// A file that cannot be opened reads as an empty string, so a failure shows up in the checks that
// use the text.
std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(SignRulePackTest, SignsAPackTheApplicationAccepts) {
  TemporaryFolder folder;
  const ToolRun made = runTool("new-key " + folder.at("key"));
  ASSERT_EQ(made.status, 0);
  struct stat key {};
  ASSERT_EQ(::stat(folder.at("key").c_str(), &key), 0);
  // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
  EXPECT_EQ(key.st_mode & 0777, 0600u);
  EXPECT_NE(runTool("new-key " + folder.at("key")).status, 0);  // never overwrites a key

  // The key is the first printed line, taken without its newline. If it is not Base64, value()
  // throws and the test fails.
  const auto publicKey = base::Ed25519PublicKey::fromRaw(
      base::fromBase64(made.output.substr(0, made.output.find('\n'))).value());
  ASSERT_TRUE(publicKey);
  const std::string rules = "rule a { condition: true }\n";
  folder.file("pack/rules.yar", rules);
  // The tool looks up "rules" beside the manifest, so the name must match the file written above.
  // It works out "sha256" itself from that file's bytes.
  folder.file("pack/manifest.json",
              R"({"version": 4, "date": "2024/06/01", "sha256": "", "minimumApp": "0.1",
                  "rules": "rules.yar", "count": 1, "signature": "",
                  "sources": [{"name": "tarvik", "licence": "MIT", "url": "https://x/", "rules": 1}]})");
  ASSERT_EQ(runTool("sign " + folder.at("key") + " " + folder.at("pack")).status, 0);

  // The manifest is read again because the tool has rewritten it in place, while the rules are the
  // bytes the test wrote.
  const auto accepted = RulePack::accept(base::bytesOf(readFile(folder.at("pack/manifest.json"))),
                                         base::bytesOf(rules), *publicKey, 3, "1.0",
                                         [](const std::string&) { return std::nullopt; });
  ASSERT_TRUE(std::holds_alternative<RulePack>(accepted));
  EXPECT_EQ(std::get<RulePack>(accepted).version, 4);
}

TEST(SignRulePackTest, SignsAnUpdateArchiveTheUpdaterAccepts) {
  TemporaryFolder folder;
  const ToolRun made = runTool("new-key " + folder.at("key"));
  ASSERT_EQ(made.status, 0);
  const auto publicKey = base::Ed25519PublicKey::fromRaw(
      base::fromBase64(made.output.substr(0, made.output.find('\n'))).value());
  ASSERT_TRUE(publicKey);
  // The length is given because the third byte is a zero, at which a plain C string would end
  // after 2 bytes: 3 + 14 = 17.
  const std::string archive("\x1f\x8b\0 archive bytes", 17);
  folder.file("Tarvik-2.3.tar.gz", archive);
  const ToolRun signed_ =
      runTool("sign-archive " + folder.at("key") + " " + folder.at("Tarvik-2.3.tar.gz"));
  ASSERT_EQ(signed_.status, 0);
  const std::size_t split = signed_.output.find('\n');
  ASSERT_NE(split, std::string::npos);
  EXPECT_EQ(signed_.output.substr(0, split), "xmlns:tu=\"https://tarvik.invalid/update\"");
  // Takes the second line without its newline: in an output of 10 characters with the first
  // newline at 3, it starts at 4 and is 10 - 3 - 2 = 5 long.
  const std::string attributes =
      signed_.output.substr(split + 1, signed_.output.size() - split - 2);

  // The printed attributes, pasted into a feed, give an entry whose signature verifies.
  const std::string feed = "<rss " + signed_.output.substr(0, split) +
                           "><channel><item><enclosure url=\"https://x.invalid/a.tar.gz\" "
                           "tu:version=\"230\" " +
                           attributes + "/></item></channel></rss>";
  const auto entries = crandle::readAppcast(base::bytesOf(feed));
  ASSERT_TRUE(entries && entries->size() == 1u) << feed;
  EXPECT_EQ(entries->front().length, static_cast<std::int64_t>(archive.size()));
  // Checked against the bytes in memory, so the signature has to survive both the printing and the
  // feed reader.
  EXPECT_TRUE(base::verifyEd25519(*publicKey, base::bytesOf(archive),
                                  base::fromBase64(entries->front().signature).value()));
  // With no key file to read, the tool must fail even though the archive is there.
  EXPECT_NE(
      runTool("sign-archive " + folder.at("missing") + " " + folder.at("Tarvik-2.3.tar.gz")).status,
      0);
}

}  // namespace
