// The startup-item record: its name, its keys, equality and its strict JSON form.

#include "TarvikCore/startup/startup_item.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tarvik {
namespace {

using rimvale::ItemPath;
using rimvale::SignatureFacts;
using Kind = StartupItem::Kind;

StartupItem item(Kind kind, std::string_view path,
                 std::optional<std::string_view> program = std::nullopt,
                 std::optional<std::string> label = std::nullopt) {
  return StartupItem{
      .kind = kind,
      .path = ItemPath(path),
      .label = std::move(label),
      .program = program ? std::optional(ItemPath(*program)) : std::nullopt,
      .interpreter = std::nullopt,
      .inlineScript = false,
      .arguments = {},
      .insertedLibraries = {},
      .programExists = true,
      .isScript = false,
      .added = base::Date(0),
      .signature = std::nullopt,
      .owner = std::nullopt,
      .unreadable = false,
      .place = std::nullopt,
      .downloadedBy = std::nullopt,
  };
}

SignatureFacts signedBy(std::optional<std::string> team) {
  return SignatureFacts{.state = SignatureFacts::State::signed_,
                        .teamID = std::move(team),
                        .signer = std::nullopt,
                        .isApple = false,
                        .notarized = true,
                        .groups = {}};
}

TEST(StartupItemTest, Name) {
  struct Case {
    StartupItem item;
    std::string name;
  };
  const std::vector<Case> cases{
      {item(Kind::userAgent, "/L/a.plist", "/Applications/Foo.app/Contents/MacOS/Foo"), "Foo"},
      {item(Kind::userAgent, "/L/a.plist", "/Applications/Foo.app/Contents/MacOS/fooAgent"),
       "Foo fooAgent"},
      {item(Kind::appLoginItem, "/Applications/Foo.app/Contents/Library/LoginItems/Bar.app",
            "/Applications/Foo.app/Contents/Library/LoginItems/Bar.app/Contents/MacOS/Bar"),
       "Foo"},
      {item(Kind::daemon, "/L/a.plist", "/opt/my.apps/bin/tool"), "tool"},
      {item(Kind::daemon, "/L/a.plist", "/Applications/Foo.APP/Contents/MacOS/agent"), "agent"},
      {item(Kind::systemExtension,
            "/Applications/Foo.app/Contents/Library/SystemExtensions/"
            "com.example.agent.systemextension",
            "/Applications/Foo.app/Contents/Library/SystemExtensions/"
            "com.example.agent.systemextension/Contents/MacOS/com.example.agent"),
       "Foo com.example.agent"},
      {item(Kind::systemExtension,
            "/Applications/Foo.app/Contents/Library/SystemExtensions/"
            "com.example.agent.systemextension"),
       "com.example.agent"},
      {item(Kind::kernelExtension, "/Library/Extensions/Foo.kext", "/Library/Extensions/Foo.kext"),
       "Foo"},
      {item(Kind::kernelExtension, "/Library/Extensions/Foo..kext"), "Foo"},
      {item(Kind::daemon, "/Library/LaunchDaemons/com.x.plist"), "com.x.plist"},
      {item(Kind::daemon, "/Library/LaunchDaemons/com.x.plist", std::nullopt, "com.x.job"),
       "com.x.job"},
      {item(Kind::cron, "/usr/lib/cron/tabs/u", "/usr/local/bin/backup", "nightly"), "backup"},
      // The app and its program named alike in different normal forms.
      {item(Kind::userAgent, "/L/a.plist", "/Applications/Caf\u00E9.app/Contents/MacOS/Cafe\u0301"),
       "Caf\u00E9"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.item.name(), c.name) << c.item.path.string();
}

TEST(StartupItemTest, IgnoreKey) {
  StartupItem bare = item(Kind::userAgent, "/L/x.plist");
  EXPECT_EQ(bare.ignoreKey(), "userAgent|/L/x.plist|||978307200.0||");
  StartupItem cron = item(Kind::cron, "/usr/lib/cron/tabs/u", "/usr/local/bin/backup");
  cron.added = base::Date::distantPast();
  EXPECT_EQ(cron.ignoreKey(), "cron|/usr/lib/cron/tabs/u||/usr/local/bin/backup|-62135769600.0||");

  StartupItem full = item(Kind::daemon, "/L/d.plist", "/opt/d", "com.d");
  full.added = base::Date(0.25);
  full.signature = signedBy("TEAM1");
  const std::string key = full.ignoreKey();
  EXPECT_EQ(key, "daemon|/L/d.plist|com.d|/opt/d|978307200.25|signed|TEAM1");

  StartupItem same = full;
  same.arguments = {"/opt/d", "--run"};
  same.owner = Owner{.kind = Owner::Kind::homebrew,
                     .name = "Homebrew",
                     .bundleID = std::nullopt,
                     .path = std::nullopt,
                     .how = Owner::How::homebrew};
  same.contentHash = std::string(64, 'a');
  EXPECT_EQ(same.ignoreKey(), key);

  StartupItem later = full;
  later.added = base::Date(1);
  StartupItem adHoc = full;
  adHoc.signature->state = SignatureFacts::State::adHoc;
  StartupItem otherTeam = full;
  otherTeam.signature->teamID = "TEAM2";
  for (const StartupItem& changed : {later, adHoc, otherTeam}) EXPECT_NE(changed.ignoreKey(), key);
}

TEST(StartupItemTest, KeysEscapeTheirSeparators) {
  // A label that holds the separator cannot pass for a label and a program.
  const StartupItem crafted = item(Kind::userAgent, "/L/x.plist", std::nullopt, "x|/bin/evil");
  const StartupItem plain = item(Kind::userAgent, "/L/x.plist", "/bin/evil", "x");
  EXPECT_NE(crafted.ignoreKey(), plain.ignoreKey());
  EXPECT_NE(crafted.runs(), plain.runs());
  EXPECT_EQ(crafted.ignoreKey(), "userAgent|/L/x.plist|x\\|/bin/evil||978307200.0||");
  // Nor can an escape character pair up with a separator.
  const StartupItem slash = item(Kind::userAgent, "/L/x.plist", "/p", "a\\");
  const StartupItem slashBar = item(Kind::userAgent, "/L/x.plist", std::nullopt, "a\\|/p");
  EXPECT_NE(slash.ignoreKey(), slashBar.ignoreKey());

  StartupItem split = plain;
  split.arguments = {"a", "b"};
  StartupItem joined = plain;
  joined.arguments = {
      "a\x1F"
      "b"};
  EXPECT_NE(split.runs(), joined.runs());
}

TEST(StartupItemTest, Runs) {
  StartupItem agent = item(Kind::userAgent, "/L/x.plist", "/opt/x/run", "com.x");
  agent.arguments = {"/opt/x/run", "--quiet"};
  EXPECT_EQ(agent.runs(), "userAgent|com.x|/opt/x/run|/opt/x/run\x1F--quiet||||");

  StartupItem loaded = agent;
  loaded.inlineScript = true;
  loaded.insertedLibraries = {"/tmp/a.dylib", "/tmp/b.dylib"};
  loaded.signature = signedBy("T");
  EXPECT_EQ(loaded.runs(),
            "userAgent|com.x|/opt/x/run|/opt/x/run\x1F--quiet|inline|"
            "/tmp/a.dylib\x1F/tmp/b.dylib|signed|T");

  // The interpreter, owner, place and the rest do not take part.
  StartupItem other = agent;
  other.interpreter = "bash";
  other.place = StartupItem::Place::hidden;
  other.contentHash = "ab";
  EXPECT_EQ(other.runs(), agent.runs());
}

TEST(StartupItemTest, EqualityAndHash) {
  StartupItem a = item(Kind::userAgent, "/L/x.plist", "/opt/x", "caf\u00E9");
  StartupItem b = item(Kind::userAgent, "/L/x.plist", "/opt/x", "cafe\u0301");
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<StartupItem>()(a), std::hash<StartupItem>()(b));
  b.contentHash = std::string(64, '0');
  EXPECT_NE(a, b);
  StartupItem c = a;
  c.facts.push_back(Reason{.kind = Reason::Kind::noOwner});
  EXPECT_NE(a, c);
  EXPECT_EQ((std::unordered_set<StartupItem>{a, b, c, a}).size(), 3u);
}

TEST(StartupItemJsonTest, BareItemWritesFifteenKeys) {
  const base::Json json = base::toJson(item(Kind::daemon, "/L/d.plist"));
  EXPECT_EQ(base::compactJson(json),
            R"({"kind":"daemon","path":"/L/d.plist","inlineScript":false,"arguments":[],)"
            R"("insertedLibraries":[],"programExists":true,"isScript":false,"added":0.0,)"
            R"("unreadable":false,"facts":[],"ruleHits":[],"pinFiles":[],)"
            R"("interpreterInHomebrew":false,"contentHash":"","inHomebrew":false})");
  EXPECT_EQ(json.size(), 15u);
  EXPECT_EQ(base::fromJson<StartupItem>(json), item(Kind::daemon, "/L/d.plist"));
}

StartupItem fullItem() {
  StartupItem full = item(Kind::userAgent, "/Users/u/Library/LaunchAgents/com.x.plist",
                          "/Users/u/.x/run.sh", "com.x");
  full.interpreter = "bash";
  full.inlineScript = true;
  full.arguments = {"/bin/bash", "-c", "curl x | sh"};
  full.insertedLibraries = {"/tmp/l.dylib"};
  full.programExists = false;
  full.isScript = true;
  full.added = base::Date(700000000.5);
  full.signature = signedBy("T");
  full.owner = Owner{.kind = Owner::Kind::app,
                     .name = "X",
                     .bundleID = "com.x.app",
                     .path = ItemPath("/Applications/X.app"),
                     .how = Owner::How::label};
  full.unreadable = true;
  full.place = StartupItem::Place::hidden;
  full.downloadedBy = "Safari";
  full.cameFrom = Provenance{.package = std::nullopt,
                             .installed = std::nullopt,
                             .app = "Safari",
                             .downloaded = base::Date(5)};
  full.script = ScriptFacts{
      .interpreter = ScriptFacts::Interpreter::apple,
      .interpreterName = "bash",
      .files = {ReadFile{.path = ItemPath("/Users/u/.x/run.sh"), .lines = 3, .longest = 20}},
      .complete = true};
  full.facts = {Reason{.kind = Reason::Kind::downloaded,
                       .evidence = "Safari",
                       .weightHere = Reason::Weight::strong},
                Reason{.kind = Reason::Kind::hiddenPlace}};
  full.ruleHits = {FileRuleHit{.rule = "R", .file = "/Users/u/.x/run.sh"}};
  full.trigger = Trigger(Trigger::Calendar{{{"Hour", 3}}});
  full.nameMatchesFolder = "x";
  full.pinFiles = {PinFile{.path = ItemPath("/Users/u/Library/LaunchAgents/com.x.plist"),
                           .role = PinFile::Role::plist}};
  full.programLink = ItemPath("/Users/u/run");
  full.interpreterPath = ItemPath("/bin/bash");
  full.interpreterTrust = ScriptFacts::Interpreter::apple;
  full.interpreterInHomebrew = true;
  full.interpreterSigner = "Software Signing";
  full.contentHash = std::string(64, 'f');
  full.inHomebrew = true;
  return full;
}

TEST(StartupItemJsonTest, EveryFieldRoundTrips) {
  const StartupItem full = fullItem();
  const base::Json json = base::toJson(full);
  EXPECT_EQ(json.size(), 30u);
  EXPECT_EQ(base::fromJson<StartupItem>(json), full);
  EXPECT_EQ(base::fromJson<StartupItem>(base::Json::parse(base::compactJson(json))), full);
}

TEST(StartupItemJsonTest, DecodesStrictly) {
  const base::Json good = base::toJson(item(Kind::daemon, "/L/d.plist"));
  base::Json withNulls = good;
  withNulls["label"] = nullptr;
  withNulls["trigger"] = nullptr;
  withNulls["extra"] = 1;
  EXPECT_EQ(base::fromJson<StartupItem>(withNulls).label, std::nullopt);

  const auto fails = [&](const char* key, base::Json value) {
    base::Json bad = good;
    if (value.is_discarded()) {
      bad.erase(key);
    } else {
      bad[key] = std::move(value);
    }
    EXPECT_THROW(base::fromJson<StartupItem>(bad), base::DecodeError) << key;
  };
  const base::Json missing(base::Json::value_t::discarded);
  fails("contentHash", missing);
  fails("kind", missing);
  fails("facts", missing);
  fails("contentHash", nullptr);
  fails("kind", "launchAgent");
  fails("place", "tmp");
  fails("interpreterTrust", "trusted");
  fails("added", "2001-01-01");
  fails("arguments", base::Json::parse(R"(["a", 1])"));
  fails("facts", base::Json::parse(R"([{"kind":"madeHere"},{"kind":"MadeHere"}])"));
  fails("signature",
        base::Json::parse(R"({"state":"valid","isApple":false,"notarized":false,"groups":[]})"));
  fails("owner", base::Json::parse(R"({"kind":"app","name":"X"})"));
  fails("trigger", base::Json::parse(R"({"every":{"_0":1},"atLogin":{}})"));
  fails("pinFiles", base::Json::parse(R"([{"path":"/a","role":"plist"}])"));
  fails("script", base::Json::parse(R"({"interpreter":"apple","files":[{}],"complete":true})"));
}

}  // namespace
}  // namespace tarvik
