// Receipts read from the package tool's answers, through a runner that records each call.

#include "rimvale-adapters/receipts/pkg_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace rimvale {
namespace {

// Answers calls from a table and notes each call's arguments; an answer of nothing stands for
// output that was cut short.
struct RecordingRunner {
  // The key is the full argument list, so an answer belongs to one exact call.
  std::map<std::vector<std::string>, std::optional<std::string>> answers;
  std::vector<std::vector<std::string>> calls;

  // The returned function keeps a pointer to this runner, so the runner must outlive it. The call
  // is noted before the lookup, so calls without a prepared answer are recorded too.
  PkgUtil::Run run() {
    return [this](const std::vector<std::string>& arguments) -> std::optional<base::Bytes> {
      calls.push_back(arguments);
      auto found = answers.find(arguments);
      // A call missing from the table succeeds with empty output. As a file list that means no
      // files, but as package information it cannot be read, and the package is dropped.
      if (found == answers.end()) return base::Bytes();
      if (!found->second) return std::nullopt;
      return base::bytesOf(*found->second);
    };
  }
};

std::string info(const std::string& fields) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" + fields +
         "</dict></plist>";
}

const ItemPath kReceipts("/var/db/receipts");

TEST(PkgUtilTest, ReadsEveryPackageButApplesInOrder) {
  RecordingRunner tool;
  // The filter on Apple's prefix minds case: "com.apple.pkg.CLTools_Executables" is dropped and
  // "Com.Apple.Tool" is kept. The empty line is skipped, while " " is asked about but gets empty
  // information, so two receipts remain.
  tool.answers = {
      {{"--pkgs"}, "com.apple.pkg.CLTools_Executables\nCom.Apple.Tool\n\nnet.maker.app\n \n"},
      {{"--pkg-info-plist", "Com.Apple.Tool"},
       info("<key>pkg-version</key><string>2.1</string><key>volume</key><string>/</string>"
            "<key>install-location</key><string>/Applications/Tools/</string>")},
      {{"--files", "Com.Apple.Tool"}, "Tool.app\n\nTool.app/Contents\n \n"},
      {{"--pkg-info-plist", "net.maker.app"}, info("")},
  };
  const std::vector<Receipt> receipts = PkgUtil::all(tool.run(), kReceipts);
  ASSERT_EQ(receipts.size(), 2u);
  // The prefix joins the volume "/" and the install location, without the trailing slash. The file
  // list loses its empty line but keeps the line holding one blank, since that is a possible name.
  EXPECT_EQ(receipts[0], (Receipt{.id = "Com.Apple.Tool",
                                  .version = "2.1",
                                  .prefix = ItemPath("/Applications/Tools"),
                                  .files = {"Tool.app", "Tool.app/Contents", " "},
                                  .path = ItemPath("/var/db/receipts/Com.Apple.Tool.plist")}));
  // An empty dictionary is still readable information: the version is empty, the prefix falls back
  // to "/", and the unlisted file call gives no files.
  EXPECT_EQ(receipts[1], (Receipt{.id = "net.maker.app",
                                  .version = "",
                                  .prefix = ItemPath("/"),
                                  .files = {},
                                  .path = ItemPath("/var/db/receipts/net.maker.app.plist")}));
  for (const auto& call : tool.calls) {
    EXPECT_NE(call.back(), "com.apple.pkg.CLTools_Executables");
    EXPECT_NE(call.back(), "");
  }
  // A line of blanks is an identifier, asked about like any other.
  EXPECT_NE(std::find(tool.calls.begin(), tool.calls.end(),
                      std::vector<std::string>{"--pkg-info-plist", " "}),
            tool.calls.end());
}

TEST(PkgUtilTest, LeavesOutAPackageWhoseInformationCannotBeRead) {
  RecordingRunner tool;
  // The second package's answer does not parse, and the third's parses but holds an array where a
  // dictionary is needed. Each failure costs only its own package, so the first and last remain.
  tool.answers = {
      {{"--pkgs"}, "a.first\nb.broken\nc.array\nd.last"},
      {{"--pkg-info-plist", "a.first"}, info("<key>volume</key><string>/Volumes/X</string>")},
      {{"--pkg-info-plist", "b.broken"}, "not a property list"},
      {{"--pkg-info-plist", "c.array"},
       R"(<?xml version="1.0"?><plist version="1.0"><array/></plist>)"},
      {{"--pkg-info-plist", "d.last"}, info("<key>install-location</key><string>opt</string>")},
  };
  const std::vector<Receipt> receipts = PkgUtil::all(tool.run(), kReceipts);
  ASSERT_EQ(receipts.size(), 2u);
  EXPECT_EQ(receipts[0].id, "a.first");
  EXPECT_EQ(receipts[0].prefix, ItemPath("/Volumes/X"));
  EXPECT_EQ(receipts[1].id, "d.last");
  // With no volume given, the relative location "opt" is taken from the root and becomes "/opt".
  EXPECT_EQ(receipts[1].prefix, ItemPath("/opt"));
}

TEST(PkgUtilTest, APackageWhoseAnswerWasCutIsLeftOut) {
  RecordingRunner tool;
  // A cut answer differs from an empty one: "a.files" has good information but is left out because
  // its file list was cut, whereas an empty list would give a receipt without files.
  tool.answers = {
      {{"--pkgs"}, "a.files\nb.info\nc.whole"},    {{"--pkg-info-plist", "a.files"}, info("")},
      {{"--files", "a.files"}, std::nullopt},      {{"--pkg-info-plist", "b.info"}, std::nullopt},
      {{"--pkg-info-plist", "c.whole"}, info("")}, {{"--files", "c.whole"}, "c.app"},
  };
  const std::vector<Receipt> receipts = PkgUtil::all(tool.run(), kReceipts);
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0].id, "c.whole");
  EXPECT_EQ(receipts[0].files, std::vector<std::string>{"c.app"});

  // When the list of packages itself is cut, none of it is used, although the table still holds
  // full answers for "c.whole".
  tool.answers[{"--pkgs"}] = std::nullopt;
  EXPECT_TRUE(PkgUtil::all(tool.run(), kReceipts).empty());
}

TEST(PkgUtilTest, GivesNothingWhenTheToolCannotRun) {
  RecordingRunner tool;
  EXPECT_TRUE(PkgUtil::all(tool.run(), kReceipts).empty());
  // Without identifiers there is nothing to ask about, so the listing call is the only one made.
  EXPECT_EQ(tool.calls, (std::vector<std::vector<std::string>>{{"--pkgs"}}));
}

}  // namespace
}  // namespace rimvale
