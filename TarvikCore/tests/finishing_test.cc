// The finishing step: the scripts an item runs and hands over to, their reasons, rule hits,
// pinned files, content hash and script facts.

#include "TarvikCore/startup/finishing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "TarvikCore/startup/launchd_jobs.h"
#include "TarvikCore/tests/inventory_fixture.h"

namespace tarvik {
namespace {

using base::PlistArray;
using rimvale::ItemPath;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = Reason::Kind;
using Role = PinFile::Role;
using namespace tarvik::fixture;

std::vector<std::string> pinsOf(const StartupItem& item) {
  std::vector<std::string> pins;
  for (const PinFile& pin : item.pinFiles)
    pins.push_back(std::string(base::rawText(pin.role)) + " " + pin.path.string() +
                   (pin.byPathOnly ? " (path only)" : ""));
  return pins;
}

std::vector<std::string> filesOf(const StartupItem& item) {
  std::vector<std::string> files;
  if (item.script)
    for (const ReadFile& file : item.script->files) files.push_back(file.path.string());
  return files;
}

std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int time = 0; time < times; ++time) text += piece;
  return text;
}

// Counts, by their text, the bytes a trait reader or a matcher is asked about.
struct AskedBytes {
  void note(std::span<const std::uint8_t> bytes) const {
    ++counts[std::string(bytes.begin(), bytes.end())];
  }
  std::vector<int> countsOf() const {
    std::vector<int> all;
    for (const auto& [bytes, count] : counts) all.push_back(count);
    return all;
  }
  mutable std::map<std::string, int> counts;
};

class CountedTraits final : public TraitReading {
 public:
  explicit CountedTraits(std::shared_ptr<const TraitReading> inner) : inner_(std::move(inner)) {}
  std::optional<std::vector<TraitHit>> traits(const base::Bytes& bytes) const override {
    asked.note(bytes);
    return inner_->traits(bytes);
  }
  AskedBytes asked;

 private:
  std::shared_ptr<const TraitReading> inner_;
};

class CountedMatcher final : public RuleMatcher {
 public:
  explicit CountedMatcher(std::shared_ptr<const RuleMatcher> inner) : inner_(std::move(inner)) {}
  std::optional<std::vector<RuleHit>> match(std::span<const std::uint8_t> bytes) const override {
    asked.note(bytes);
    return inner_->match(bytes);
  }
  AskedBytes asked;

 private:
  std::shared_ptr<const RuleMatcher> inner_;
};

class FinishingTest : public ::testing::Test, public InventoryFixture {
 protected:
  FinishingTest() {
    traits = std::make_shared<MarkerTraits>(std::vector<MarkerTraits::Marker>{
        {"curl", Kind::usesNetwork}, {"security", Kind::readsSavedPassword}});
    matcher = std::make_shared<FakeMatcher>();
    matcher->rules = {{"\xcf\xfa", "MachORule"}};
    fs->folder(plist.parent().string());
  }

  StartupItem job(const std::vector<std::string>& arguments) {
    PlistArray list;
    for (const std::string& argument : arguments) list.emplace_back(argument);
    fs->plistFile(plist.string(), {{"ProgramArguments", list}});
    return readLaunchdItem(inventory(), *fs->node(plist), StartupItem::Kind::userAgent);
  }

  const ItemPath plist = roots.library().appending("LaunchAgents/job.plist");
};

TEST_F(FinishingTest, AScriptAndWhatItHandsOver) {
  fs->file("/opt/s/run.sh", "#!/bin/sh\n/bin/sh ./child.sh\n");
  fs->file("/opt/s/child.sh", "echo done\n");
  const StartupItem item = job({"/opt/s/run.sh"});
  EXPECT_THAT(pinsOf(item), ElementsAre("plist " + plist.string(), "script /opt/s/run.sh",
                                        "handOver /opt/s/child.sh"));
  EXPECT_THAT(filesOf(item), ElementsAre("/opt/s/run.sh", "/opt/s/child.sh"));
  EXPECT_EQ(item.script->files[0].lines, 2);
  EXPECT_TRUE(item.script->complete);
  EXPECT_EQ(item.script->interpreter, ScriptFacts::Interpreter::apple);
  EXPECT_EQ(item.script->interpreterName, "sh");
  EXPECT_THAT(kindsOf(item), IsEmpty());
  EXPECT_EQ(item.contentHash.size(), 64u);

  matcher = nullptr;
  EXPECT_FALSE(job({"/opt/s/run.sh"}).script->complete);
}

TEST_F(FinishingTest, TheContentHashOfAScript) {
  fs->file("/opt/hi.sh", "echo hi\n");
  EXPECT_EQ(job({"/bin/sh", "/opt/hi.sh"}).contentHash,
            "bd0b313c8b8f551d3fe7a729ece334970641268a158910e3ca323e1519197ab9");
}

TEST_F(FinishingTest, HandOversAreFollowedTwoLevelsDeep) {
  fs->file("/opt/c/main.sh", "/bin/sh /opt/c/a.sh\n");
  fs->file("/opt/c/a.sh", "/bin/sh /opt/c/b.sh\n");
  fs->file("/opt/c/b.sh", "/bin/sh /opt/c/c.sh\n");
  fs->file("/opt/c/c.sh", "echo c\n");
  const StartupItem item = job({"/bin/sh", "/opt/c/main.sh"});
  EXPECT_THAT(pinsOf(item), ElementsAre("plist " + plist.string(), "script /opt/c/main.sh",
                                        "handOver /opt/c/a.sh", "handOver /opt/c/b.sh"));
  EXPECT_THAT(kindsOf(item), ElementsAre(Kind::handsOver));
  EXPECT_EQ(item.facts[0].evidence, "/opt/c/c.sh");
  EXPECT_EQ(item.facts[0].file, "/opt/c/b.sh");
}

TEST_F(FinishingTest, HandOversThatCannotBeFollowed) {
  fs->file("/opt/run.sh",
           "/bin/sh /opt/gone1.sh\n/bin/sh /opt/gone2.sh\n/bin/sh /tmp/x.sh\n/opt/tool --go\n");
  fs->file("/tmp/x.sh", "echo x\n");
  fs->file("/opt/tool", kMachO);
  const StartupItem item = job({"/bin/sh", "/opt/run.sh"});
  EXPECT_THAT(kindsOf(item),
              ElementsAre(Kind::handsOverToHidden, Kind::noSignature, Kind::handsOver));
  EXPECT_EQ(item.facts[0].evidence, "/tmp/x.sh");
  EXPECT_EQ(item.facts[1].evidence, "/opt/tool");
  EXPECT_EQ(item.facts[2].evidence, "/opt/gone1.sh, /opt/gone2.sh");
  EXPECT_EQ(item.facts[2].file, "/opt/run.sh");
  EXPECT_THAT(pinsOf(item), ElementsAre("plist " + plist.string(), "script /opt/run.sh",
                                        "handOver /tmp/x.sh", "handOver /opt/tool"));
  EXPECT_THAT(filesOf(item), ElementsAre("/opt/run.sh", "/tmp/x.sh"));
  EXPECT_THAT(item.ruleHits, ElementsAre(FileRuleHit{.rule = "MachORule", .file = "/opt/tool"}));
}

TEST_F(FinishingTest, HandOversWithDotsAreJudgedWhereTheyLead) {
  fs->file("/opt/run.sh", "/bin/sh /usr/bin/../../tmp/evil.sh\n/bin/sh /tmp/../usr/bin/true.sh\n");
  fs->file("/tmp/evil.sh", "echo evil\n");
  const StartupItem item = job({"/bin/sh", "/opt/run.sh"});
  EXPECT_THAT(kindsOf(item), ElementsAre(Kind::handsOverToHidden));
  EXPECT_THAT(filesOf(item), ElementsAre("/opt/run.sh", "/tmp/evil.sh"));
}

TEST_F(FinishingTest, ScriptsThatCannotBeRead) {
  const std::string home = roots.home.string();
  fs->file(home + "/Library/CloudStorage/Drive/x.sh", "echo\n");
  fs->file(home + "/Documents/x.sh", "echo\n");
  fs->file("/opt/big.sh", std::string(2 * 1048576, '#'));
  const struct {
    std::string script;
    std::string why;
    std::string pin;
  } cases[] = {
      {home + "/Library/CloudStorage/Drive/x.sh", "cloud", " (path only)"},
      {home + "/Documents/x.sh", "privacy", " (path only)"},
      {"/opt/big.sh", "size", ""},
  };
  for (const auto& [script, why, pin] : cases) {
    const StartupItem item = job({"/bin/bash", script});
    EXPECT_THAT(kindsOf(item), ElementsAre(Kind::couldNotRead)) << script;
    EXPECT_EQ(item.facts[0].file, why);
    EXPECT_EQ(item.facts[0].evidence, script);
    EXPECT_THAT(filesOf(item), IsEmpty());
    EXPECT_FALSE(item.script->complete);
    EXPECT_EQ(pinsOf(item)[1], "script " + script + pin);
  }
  fullDiskAccess = true;
  EXPECT_THAT(pinsOf(job({"/bin/bash", home + "/Documents/x.sh"}))[1],
              "script " + home + "/Documents/x.sh");
}

TEST_F(FinishingTest, CompiledScripts) {
  fs->file("/opt/x.scpt", "FasdUAS 1.101.10\x00\x01");
  const StartupItem item = job({"/usr/bin/osascript", "/opt/x.scpt"});
  EXPECT_THAT(kindsOf(item), ElementsAre(Kind::scrambled));
  EXPECT_EQ(item.facts[0].evidence, "x.scpt");
  ASSERT_EQ(item.script->files.size(), 1u);
  EXPECT_EQ(item.script->files[0].lines, 0);
  EXPECT_FALSE(item.script->complete);
}

TEST_F(FinishingTest, ProgramsThatAreNotScripts) {
  fs->file("/opt/tool", kMachO);
  matcher->rules.push_back({"ProgramArguments", "PlistRule"});
  const StartupItem item = job({"/opt/tool"});
  EXPECT_THAT(pinsOf(item), ElementsAre("plist " + plist.string(), "program /opt/tool"));
  EXPECT_THAT(item.ruleHits, ElementsAre(FileRuleHit{.rule = "MachORule", .file = "/opt/tool"},
                                         FileRuleHit{.rule = "PlistRule", .file = plist.string()}));
  EXPECT_EQ(item.script, std::nullopt);
  EXPECT_EQ(item.contentHash, "");

  traits = nullptr;
  fs->file("/opt/run.sh", "echo\n");
  const StartupItem unfollowed = job({"/bin/sh", "/opt/run.sh"});
  EXPECT_EQ(unfollowed.script, std::nullopt);
  EXPECT_THAT(pinsOf(unfollowed), ElementsAre("plist " + plist.string(), "script /opt/run.sh"));
}

TEST_F(FinishingTest, TraitReasonsMaskSecrets) {
  fs->file("/opt/run.sh",
           "#!/bin/sh\nsecurity add-generic-password -s backup -w 'hunter2'\n"
           "curl -s https://me:hunter2@files.test/get\n");
  const StartupItem item = job({"/opt/run.sh"});
  ASSERT_THAT(kindsOf(item), ElementsAre(Kind::usesNetwork, Kind::readsSavedPassword));
  EXPECT_EQ(item.facts[0].line, 3);
  EXPECT_EQ(item.facts[0].text, "curl -s https://me:****@files.test/get");
  EXPECT_EQ(item.facts[1].evidence, "backup");
  EXPECT_EQ(item.facts[1].text, "security add-generic-password -s backup -w '****'");
  EXPECT_EQ(item.facts[1].file, "/opt/run.sh");
}

TEST_F(FinishingTest, WhatIsNotedAboutAScriptFile) {
  fs->file("/opt/run.sh", "#!/bin/sh\n/bin/sh /opt/fetched.sh\n");
  fs->file("/opt/fetched.sh", "echo" + repeated(" y", 1001) + "\n", 0,
           rimvale::MemoryFileSystem::user() + 1);
  marks[ItemPath("/opt/run.sh")] = DownloadMark{.app = "Safari", .download = true};
  marks[ItemPath("/opt/fetched.sh")] = DownloadMark{.app = "Safari", .download = true};
  const StartupItem item = job({"/opt/run.sh"});
  EXPECT_THAT(kindsOf(item), ElementsAre(Kind::othersCanChange, Kind::downloaded, Kind::longLines));
  EXPECT_EQ(item.facts[1].file, "/opt/fetched.sh");
  EXPECT_EQ(item.facts[1].weightHere, Reason::Weight::strong);
  EXPECT_EQ(item.facts[2].line, 1);
  EXPECT_EQ(item.downloadedBy, "Safari");
}

TEST_F(FinishingTest, AFileSeveralItemsNameIsReadAndMatchedOnceInALook) {
  fs->file("/opt/s/run.sh", "#!/bin/sh\ncurl https://get.test/x\n/bin/sh ./child.sh\n");
  fs->file("/opt/s/child.sh", "echo" + repeated(" y", 1001) + "\n");
  fs->file("/opt/s/other.sh", "#!/bin/sh\n/bin/sh /opt/s/run.sh\n");
  fs->file("/opt/s/x.scpt", "FasdUAS 1.101.10 \xcf\xfa");
  fs->file("/opt/tool", kMachO);
  marks[ItemPath("/opt/s/run.sh")] = DownloadMark{.app = "Safari", .download = true};
  const std::vector<std::vector<std::string>> jobs = {
      {"/opt/s/run.sh"},    // its own program: no download reason for run.sh
      {"/opt/s/other.sh"},  // hands over to run.sh: a download reason for it
      {"/opt/s/run.sh"},
      {"/usr/bin/osascript", "/opt/s/x.scpt"},
      {"/usr/bin/osascript", "/opt/s/x.scpt"},
      {"/opt/tool"},
      {"/opt/tool"}};
  const auto itemsOf = [&](const Inventory& inventory) {
    std::vector<StartupItem> items;
    for (std::size_t number = 0; number < jobs.size(); ++number) {
      const ItemPath own = plist.parent().appending("job" + std::to_string(number) + ".plist");
      PlistArray list;
      for (const std::string& argument : jobs[number]) list.emplace_back(argument);
      fs->plistFile(own.string(), {{"Label", own.name()}, {"ProgramArguments", list}});
      items.push_back(readLaunchdItem(inventory, *fs->node(own), StartupItem::Kind::userAgent));
    }
    return items;
  };
  const std::vector<StartupItem> apart = itemsOf(inventory());

  Inventory once = inventory();
  const auto traitsAsked = std::make_shared<CountedTraits>(once.traits);
  const auto matcherAsked = std::make_shared<CountedMatcher>(once.matcher);
  once.traits = traitsAsked;
  once.matcher = matcherAsked;
  once.files = std::make_shared<OneLookFiles>();
  std::map<std::string, int> marksAsked;
  once.marks = [&marksAsked, marks = once.marks](const ItemPath& path) {
    ++marksAsked[path.string()];
    return marks(path);
  };
  const std::vector<StartupItem> items = itemsOf(once);

  EXPECT_EQ(items, apart);
  EXPECT_THAT(kindsOf(items[0]), ElementsAre(Kind::usesNetwork, Kind::longLines));
  EXPECT_THAT(kindsOf(items[1]), ElementsAre(Kind::downloaded, Kind::usesNetwork, Kind::longLines));
  EXPECT_THAT(items[3].ruleHits,
              ElementsAre(FileRuleHit{.rule = "MachORule", .file = "/opt/s/x.scpt"}));
  EXPECT_THAT(items[6].ruleHits,
              ElementsAre(FileRuleHit{.rule = "MachORule", .file = "/opt/tool"}));
  // The three scripts' traits; their rules, the compiled script's, the program's and each job's
  // own file's.
  EXPECT_EQ(traitsAsked->asked.counts.size(), 3u);
  EXPECT_EQ(matcherAsked->asked.counts.size(), 3u + 2u + jobs.size());
  EXPECT_THAT(traitsAsked->asked.countsOf(), Each(1));
  EXPECT_THAT(matcherAsked->asked.countsOf(), Each(1));
  // Three items hand over to child.sh, which no item runs itself.
  EXPECT_EQ(marksAsked["/opt/s/child.sh"], 1);
}

}  // namespace
}  // namespace tarvik
