// Reading scripts without running them: kinds of files, shapes, payloads, lines and what a
// script names.

#include "TarvikCore/startup/script_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

namespace tarvik {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Shape = ScriptReader::Shape;
using LineText = ScriptReader::LineText;

base::Bytes bytes(std::string_view text) { return base::bytesOf(text); }

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A fixed pseudo-random text over `alphabet`.
std::string randomText(std::string_view alphabet, std::size_t length) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out += alphabet[pick(random)];
  return out;
}

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kHex = "0123456789abcdef";

TEST(ScriptReaderTest, MachOMagics) {
  for (const base::Bytes& magic :
       {base::Bytes{0xCE, 0xFA, 0xED, 0xFE}, base::Bytes{0xCF, 0xFA, 0xED, 0xFE},
        base::Bytes{0xFE, 0xED, 0xFA, 0xCE}, base::Bytes{0xFE, 0xED, 0xFA, 0xCF},
        base::Bytes{0xCA, 0xFE, 0xBA, 0xBE}, base::Bytes{0xCA, 0xFE, 0xBA, 0xBF},
        base::Bytes{0xBE, 0xBA, 0xFE, 0xCA}, base::Bytes{0xBF, 0xBA, 0xFE, 0xCA, 0x00}}) {
    EXPECT_TRUE(ScriptReader::isMachO(magic));
  }
  EXPECT_FALSE(ScriptReader::isMachO(base::Bytes{0xCF, 0xFA, 0xED}));
  EXPECT_FALSE(ScriptReader::isMachO(base::Bytes{0xCF, 0xFA, 0xED, 0xFF}));
  EXPECT_FALSE(ScriptReader::isMachO(bytes("#!/bin/sh")));
}

TEST(ScriptReaderTest, SealedSystemPaths) {
  for (const char* path : {"/bin/sh", "/usr/bin/python3", "/usr/sbin/cron", "/sbin/launchd",
                           "/usr/libexec/PlistBuddy", "/System/Library/x"}) {
    EXPECT_TRUE(ScriptReader::isSealed(path)) << path;
  }
  for (const char* path : {"/System/Volumes/Data/usr/bin/x", "/usr/local/bin/python3",
                           "/opt/homebrew/bin/bash", "/usr/bin", "/BIN/sh", "bin/sh"}) {
    EXPECT_FALSE(ScriptReader::isSealed(path)) << path;
  }
}

TEST(ScriptReaderTest, CompiledScripts) {
  EXPECT_TRUE(ScriptReader::isCompiled(bytes("FasdUAS 1.101.10"), "x"));
  EXPECT_TRUE(ScriptReader::isCompiled({}, "TOOL.PYC"));
  EXPECT_TRUE(ScriptReader::isCompiled({}, "a.scpt"));
  EXPECT_TRUE(ScriptReader::isCompiled({}, "a.Scptd"));
  EXPECT_TRUE(ScriptReader::isCompiled({0xA7, 0x0D, 0x0D, 0x0A, 0x00}, "x"));
  EXPECT_FALSE(ScriptReader::isCompiled({0x0D, 0x0D, 0x0D, 0x0A}, "x"));
  EXPECT_FALSE(ScriptReader::isCompiled({0x0A, 0x0D, 0x0D, 0x0A}, "x"));
  EXPECT_FALSE(ScriptReader::isCompiled({0xA7, 0x0D, 0x0D}, "x"));
  EXPECT_FALSE(ScriptReader::isCompiled(bytes("#!/bin/sh\n"), "run.sh"));
}

TEST(ScriptReaderTest, ShapeOfText) {
  struct Case {
    std::string text;
    Shape shape;
  };
  const std::string e = "\u00E9";  // two bytes, one character
  const std::vector<Case> cases{
      {"a\nb", {.isText = true, .lines = 2, .longest = 1}},
      {"a\nb\n", {.isText = true, .lines = 2, .longest = 1}},
      {"\n\n", {.isText = true, .lines = 2, .longest = 0}},
      {"", {.isText = true, .lines = 0, .longest = 0}},
      {"ab\r\n", {.isText = true, .lines = 1, .longest = 3}},
      {std::string(2000, 'a'), {.isText = true, .lines = 1, .longest = 2000}},
      {std::string(2001, 'a'), {.isText = true, .lines = 1, .longest = 2001, .longLineAt = 1}},
      {repeated(e, 2000), {.isText = true, .lines = 1, .longest = 2000}},
      {"x\n" + repeated(e, 2001) + "\n" + std::string(3000, 'b'),
       {.isText = true, .lines = 3, .longest = 3000, .longLineAt = 2}},
      {std::string("a\0b", 3), {}},
      {"ok\n\xFF", {}},
      {"\xC3", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptReader::shape(bytes(c.text)), c.shape) << c.text.substr(0, 20);
  }
}

TEST(ScriptReaderTest, LineAtAnOffset) {
  const base::Bytes text = bytes("first\n\t  second line  \nthird\n");
  EXPECT_EQ(ScriptReader::line(0, text), (LineText{1, "first"}));
  EXPECT_EQ(ScriptReader::line(-5, text), (LineText{1, "first"}));
  EXPECT_EQ(ScriptReader::line(5, text), (LineText{1, "first"}));  // on the newline
  EXPECT_EQ(ScriptReader::line(9, text), (LineText{2, "second line"}));
  EXPECT_EQ(ScriptReader::line(1000, text), (LineText{4, ""}));  // after the final newline
  EXPECT_EQ(ScriptReader::line(3, bytes("a \r")), (LineText{1, "a \r"}));
  EXPECT_EQ(ScriptReader::line(0, bytes("\xFF x")), (LineText{1, "\uFFFD x"}));
}

TEST(ScriptReaderTest, LineIsCutAfter120Characters) {
  EXPECT_EQ(ScriptReader::line(0, bytes(std::string(120, 'a'))).text, std::string(120, 'a'));
  EXPECT_EQ(ScriptReader::line(0, bytes(std::string(121, 'a'))).text,
            std::string(119, 'a') + "\u2026");
  // Characters as a reader counts them: a letter with its combining mark is one.
  EXPECT_EQ(ScriptReader::line(0, bytes(repeated("e\u0301", 121))).text,
            repeated("e\u0301", 119) + "\u2026");
  EXPECT_EQ(ScriptReader::line(0, bytes(repeated("e\u0301", 120))).text, repeated("e\u0301", 120));
}

TEST(ScriptReaderTest, FullLine) {
  const base::Bytes text = bytes("a\n  b  \n\nc\n");
  EXPECT_EQ(ScriptReader::fullLine(1, text), "a");
  EXPECT_EQ(ScriptReader::fullLine(2, text), "  b  ");
  EXPECT_EQ(ScriptReader::fullLine(3, text), "");
  EXPECT_EQ(ScriptReader::fullLine(4, text), "c");
  EXPECT_EQ(ScriptReader::fullLine(5, text), "");  // the empty last piece
  EXPECT_EQ(ScriptReader::fullLine(6, text), "");
  EXPECT_EQ(ScriptReader::fullLine(0, text), "");
  EXPECT_EQ(ScriptReader::fullLine(1, bytes(std::string(3000, 'x'))), std::string(3000, 'x'));
}

TEST(ScriptReaderTest, ScrambledRuns) {
  const std::string head = "#!/bin/sh\necho start\nx='";
  // A Base64 payload: reported at the run's line.
  const auto base64 = ScriptReader::scrambled(bytes(head + randomText(kBase64, 600) + "'\n"));
  ASSERT_TRUE(base64.has_value());
  EXPECT_EQ(base64->line, 3);
  EXPECT_TRUE(base64->text.starts_with("x='"));
  // Hexadecimal text has lower entropy, and its own threshold.
  const auto hex = ScriptReader::scrambled(bytes(head + randomText(kHex, 600) + "'\n"));
  ASSERT_TRUE(hex.has_value());
  EXPECT_EQ(hex->line, 3);
  // A run one byte short is not kept.
  EXPECT_EQ(ScriptReader::scrambled(bytes(head + randomText(kBase64, 511) + "'\n")), std::nullopt);
  EXPECT_EQ(ScriptReader::scrambled({}), std::nullopt);
}

TEST(ScriptReaderTest, BytesThatJoinARun) {
  // Two halves too short alone make one long run when what stands between them joins them.
  const std::string half = randomText(kBase64, 300);
  for (const char joiner : std::string_view("+/=_-AZaz09"))
    EXPECT_TRUE(ScriptReader::scrambled(bytes(half + joiner + half)).has_value()) << joiner;
  for (const char splitter : std::string_view("@[`{:. '\"\\"))
    EXPECT_EQ(ScriptReader::scrambled(bytes(half + splitter + half)), std::nullopt) << splitter;
}

TEST(ScriptReaderTest, LowEntropyRunsCountByTheirShare) {
  const std::string run = repeated("ab", 300);  // entropy 1: no hit of its own
  const auto mostly = ScriptReader::scrambled(bytes("echo\nx=" + run + "\n"));
  ASSERT_TRUE(mostly.has_value());
  EXPECT_EQ(mostly->line, 2);
  // The same run in 3,000 bytes is 20 %.
  std::string file = "x " + run + "\n";
  while (file.size() < 3000) file += "echo one two\n";
  file.resize(3000, '\n');
  EXPECT_EQ(ScriptReader::scrambled(bytes(file)), std::nullopt);
}

TEST(ScriptReaderTest, RowsOfEscapes) {
  EXPECT_EQ(ScriptReader::scrambled(bytes("echo\nprintf '" + repeated("\\x41", 199) + "'\n")),
            std::nullopt);
  const auto hit =
      ScriptReader::scrambled(bytes("echo\nprintf '" + repeated("\\x41", 200) + "'\n"));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->line, 2);
  // A break in the row starts the count again.
  EXPECT_EQ(
      ScriptReader::scrambled(bytes(repeated("\\x41", 150) + " " + repeated("\\x41", 150) + "\n")),
      std::nullopt);
  // Exactly 200 escapes that end the data.
  EXPECT_TRUE(ScriptReader::scrambled(bytes(repeated("\\x41", 200))).has_value());
}

TEST(ScriptReaderTest, Hosts) {
  EXPECT_THAT(ScriptReader::hosts("curl https://EXAMPLE.com/a; wget http://example.COM/b"),
              ElementsAre("example.com"));
  std::string six;
  for (const char* host : {"a.io", "b.io", "c.io", "a.io", "d.io", "e.io", "f.io"}) {
    six += std::string("http://") + host + "/ ";
  }
  EXPECT_THAT(ScriptReader::hosts(six), ElementsAre("a.io", "b.io", "c.io", "d.io", "e.io"));
  EXPECT_THAT(ScriptReader::hosts("ftp://x.org file:///tmp"), IsEmpty());
  // The user part of an address is not its host.
  EXPECT_THAT(ScriptReader::hosts("curl https://me:pw@Files.example.net/x http://u@a.io"),
              ElementsAre("files.example.net", "a.io"));
}

TEST(ScriptReaderTest, KeychainItem) {
  EXPECT_EQ(ScriptReader::keychainItem(
                R"(run(["security", "find-generic-password", "-s", "Cloud Key", "-w"]))"),
            "Cloud Key");
  EXPECT_EQ(ScriptReader::keychainItem("security find-generic-password -s my.service -w"),
            "my.service");
  EXPECT_EQ(ScriptReader::keychainItem("security find-generic-password -a me -s 'svc@host'"),
            "svc@host");
  // A quoted -s that the argument-list form does not read leaves the service unknown.
  EXPECT_EQ(ScriptReader::keychainItem("args=('-s')\nsecurity find-generic-password -s svc -w"),
            std::nullopt);
  EXPECT_EQ(ScriptReader::keychainItem("echo \"-s\"; security -s svc"), std::nullopt);
  EXPECT_EQ(ScriptReader::keychainItem("security find-generic-password -w"), std::nullopt);
}

TEST(ScriptReaderTest, HandOvers) {
  struct Case {
    std::string script;
    std::vector<std::string> handOvers;
  };
  const std::vector<Case> cases{
      {"# bash ~/run.sh\n  // sh ~/other.sh", {}},
      {"bash -x ~/run.sh", {"~/run.sh"}},
      {"/usr/bin/python3 /Users/u/tool.py", {"/Users/u/tool.py"}},
      {"nohup /opt/tool/run.bin &", {"/opt/tool/run.bin"}},
      {"f = open(\"/opt/tool/run.bin\")", {}},
      {"f = open( '/opt/tool/conf.py' )", {"/opt/tool/conf.py"}},
      {"bash $HOME/x.sh; sh ${DIR}/y.sh; sh /tmp/*.sh", {}},
      {"sh helper.sh && sh notes.txt && sh \"my file.sh\"", {"helper.sh"}},
      {"exec ./start.sh", {"./start.sh"}},
      {"source ~/.profile", {"~/.profile"}},
      {"bash /dev/stdin; sh /bin/helper.sh", {}},
      {"sh '~/quoted.sh';", {"~/quoted.sh"}},
      {R"(subprocess.run(["/usr/bin/python3", "/Users/u/a.py"]))", {"/Users/u/a.py"}},
      {"sh ~/a.sh\nbash ~/a.sh\n\t. ~/b.sh\n/Users/u/c.command",
       {"~/a.sh", "~/b.sh", "/Users/u/c.command"}},
      // A dot before any white space sources; a dot before anything else does not.
      {"cd x;.\t~/tab.sh\nx=1 .\u00a0~/wide.sh\necho a.b ~/not.sh", {"~/tab.sh", "~/wide.sh"}},
      // Lines are trimmed of Unicode spaces too; what a search needs may stand at either end.
      {"\u00a0/Users/u/wide.command\n\t/Users/u/tab.command  ",
       {"/Users/u/wide.command", "/Users/u/tab.command"}},
      {"open('/opt/a.sh')", {"/opt/a.sh"}},
      {"echo '\nx = \"/Users/u/q.py\"", {"/Users/u/q.py"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptReader::handOvers(c.script), c.handOvers) << c.script;
  }
}

TEST(ScriptReaderTest, NamedScripts) {
  EXPECT_THAT(
      ScriptReader::namedScripts(R"(run "a.sh" then 'Tool.py', "a.sh" again, "c.txt", "d.SH")"),
      ElementsAre("a.sh", "Tool.py"));
  EXPECT_THAT(ScriptReader::namedScripts("no quotes a.sh"), IsEmpty());
}

TEST(ScriptReaderTest, Sha256) {
  EXPECT_EQ(ScriptReader::sha256({}),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(ScriptReader::sha256(bytes("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ScriptReaderTest, HostileTextEndsWithAnAnswer) {
  // Each ";" may start an interpreter's path, which makes the search quadratic: it is cut off,
  // and the hand-over that follows on the next line is still found.
  const std::string text = repeated(";/", ScriptReader::limit / 2 - 8) + "\nsh ~/x.sh";
  EXPECT_THAT(ScriptReader::handOvers(text), ElementsAre("~/x.sh"));
}

}  // namespace
}  // namespace tarvik
