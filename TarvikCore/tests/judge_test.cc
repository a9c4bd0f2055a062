// The judge: levels and reasons from an item's own fields, and the groups of a verdict.

#include "TarvikCore/verdicts/judge.h"

#include <gtest/gtest.h>

#include <functional>

#include "TarvikCore/tests/startup_item_maker.h"

namespace tarvik {
namespace {

using K = Reason::Kind;
using W = Reason::Weight;
using State = rimvale::SignatureFacts::State;
using testing::agent;
using testing::kindsOf;
using testing::plainScript;

// The empty list stands for reasons supplied from outside the item, so whatever the verdict holds
// here comes from the item's own fields, facts and rule hits. Tests that need outside reasons call
// Judge::verdict directly.
Verdict judged(const StartupItem& item) { return Judge::verdict(item, {}); }

TEST(JudgeTest, AnUnreadableItemIsJudgedByThatAlone) {
  StartupItem item = agent();
  item.unreadable = true;
  // On a readable item these would count: a hidden, unsigned program is suspicious, and a
  // knownRule fact alone gives known. Here none of them may leave a trace in the verdict.
  item.place = StartupItem::Place::hidden;
  item.signature = rimvale::SignatureFacts::unsigned_;
  item.facts = {Reason{.kind = K::knownRule, .evidence = "fact"}};

  EXPECT_EQ(judged(item),
            (Verdict{.level = Level::unusual,
                     .reasons = {Reason{.kind = K::unreadable, .evidence = item.id()}}}));

  // A reason handed in by the caller still counts for an unreadable item. It lifts the level from
  // unusual to known and is listed ahead of unreadable, with its fields unchanged.
  const Reason extra{.kind = K::knownRule, .evidence = "OSX.Thing"};
  const Verdict withHit = Judge::verdict(item, {extra});
  EXPECT_EQ(withHit.level, Level::known);
  EXPECT_EQ(kindsOf(withHit.reasons), (std::vector{K::knownRule, K::unreadable}));
  EXPECT_EQ(withHit.reasons.front(), extra);

  // A hit stored in the item itself works like the reason passed in above, so known can be reached
  // by either route without the item being readable.
  item.ruleHits = {FileRuleHit{.rule = "OSX.Other", .file = item.id()}};
  EXPECT_EQ(kindsOf(judged(item).reasons), (std::vector{K::knownRule, K::unreadable}));
  EXPECT_EQ(judged(item).level, Level::known);

  // The facts that say why it could not be read follow, and change nothing else.
  item.ruleHits.clear();
  // The knownRule fact from the start of the test is still in item.facts, yet only linkedSettings
  // joins the reasons. Facts of an unreadable item are therefore picked by kind, not copied as a
  // whole.
  const Reason linked{.kind = K::linkedSettings, .evidence = "/opt/gone.plist", .text = "missing"};
  item.facts.push_back(linked);
  EXPECT_EQ(judged(item),
            (Verdict{.level = Level::unusual,
                     .reasons = {Reason{.kind = K::unreadable, .evidence = item.id()}, linked}}));
}

TEST(JudgeTest, AnOwnedSignedNotarizedAgentIsNormalAndUnownedUnusual) {
  // This is the baseline for the tests below: agent() yields no reasons at all, so whatever
  // appears after one field is changed can be put down to that change.
  EXPECT_EQ(judged(agent()), (Verdict{.level = Level::normal, .reasons = {}}));

  StartupItem unowned = agent();
  // A missing owner is enough to leave normal, although noOwner is grouped under goodToKnow and
  // not under trouble.
  unowned.owner = std::nullopt;
  EXPECT_EQ(judged(unowned),
            (Verdict{.level = Level::unusual, .reasons = {Reason{.kind = K::noOwner}}}));
}

TEST(JudgeTest, RuleHitsMakeAnyReadableItemKnown) {
  StartupItem item = agent();
  // The owner and signature stay in order, so the level comes from the hit alone. The hit's rule
  // becomes the reason's evidence, and its file is carried over as the reason's file.
  item.ruleHits = {FileRuleHit{.rule = "OSX.Thing", .file = "/Applications/Dev.app/x"}};
  const Verdict verdict = judged(item);
  EXPECT_EQ(verdict.level, Level::known);
  EXPECT_EQ(verdict.reasons, (std::vector{Reason{
                                 .kind = K::knownRule,
                                 .evidence = "OSX.Thing",
                                 .file = "/Applications/Dev.app/x",
                             }}));

  StartupItem withFact = agent();
  // Lowering the weight to info does not soften this kind: a knownRule fact still decides the
  // level, even without a rule hit.
  withFact.facts = {Reason{.kind = K::knownRule, .weightHere = W::info}};
  EXPECT_EQ(judged(withFact).level, Level::known);
}

TEST(JudgeTest, APlainScriptAndWhatTurnsItUnusualOrSuspicious) {
  const StartupItem item = plainScript();
  const Verdict verdict = judged(item);
  EXPECT_EQ(verdict.level, Level::plainScript);
  // The order is part of the expectation, and the indexes 3 and 7 used below depend on it. What is
  // known about the start and the owner comes first, then what speaks for the script, then what
  // cannot be seen.
  EXPECT_EQ(
      kindsOf(verdict.reasons),
      (std::vector{K::startsAgain, K::noOwner, K::madeHere, K::readAll, K::noFetch, K::noPasswords,
                   K::ordinaryPlace, K::applesInterpreter, K::cantSeeWriter, K::cantSeeServer}));
  EXPECT_EQ(verdict.reasons[3],
            (Reason{.kind = K::readAll, .evidence = "12", .file = "/Users/u/bin/sync.sh"}));
  EXPECT_EQ(verdict.reasons[7], (Reason{.kind = K::applesInterpreter, .evidence = "sh"}));

  StartupItem network = item;
  // One network fact is enough to lose the plainScript level, but it stops at unusual.
  network.facts.push_back(Reason{.kind = K::usesNetwork});
  EXPECT_EQ(judged(network).level, Level::unusual);

  StartupItem fetches = item;
  // This fact goes further, to suspicious. It is listed after startsAgain and before noOwner, and
  // noFetch disappears from the list, since the verdict must not say both that the script fetches
  // and that it does not.
  fetches.facts.push_back(Reason{.kind = K::fetchesAndRuns, .line = 3});
  const Verdict risky = judged(fetches);
  EXPECT_EQ(risky.level, Level::suspicious);
  EXPECT_EQ(kindsOf(risky.reasons),
            (std::vector{K::startsAgain, K::fetchesAndRuns, K::noOwner, K::madeHere, K::readAll,
                         K::noPasswords, K::ordinaryPlace, K::applesInterpreter, K::cantSeeWriter,
                         K::cantSeeServer}));
}

TEST(JudgeTest, APlainScriptNeedsAReadableScriptRunByAKnownInterpreter) {
  using Interpreter = ScriptFacts::Interpreter;
  // Each case makes one change to a plain script and names the level that results; the text is
  // printed when the case fails.
  struct Case {
    const char* what;
    std::function<void(StartupItem&)> change;
    Level level;
  };
  // The first two cases keep the plainScript level, as neither a developer's interpreter nor an
  // info fact counts against the script. Each of the other five fails one condition and gives
  // unusual, so all the conditions must hold together.
  const std::vector<Case> cases{
      {"a developer's interpreter",
       [](StartupItem& item) { item.script->interpreter = Interpreter::developer; },
       Level::plainScript},
      {"an info fact", [](StartupItem& item) { item.facts.push_back({.kind = K::savedHere}); },
       Level::plainScript},
      {"an interpreter built here",
       [](StartupItem& item) { item.script->interpreter = Interpreter::builtHere; },
       Level::unusual},
      {"an unknown interpreter",
       [](StartupItem& item) { item.script->interpreter = Interpreter::unknown; }, Level::unusual},
      {"a script not read to its end", [](StartupItem& item) { item.script->complete = false; },
       Level::unusual},
      {"a program that is no script", [](StartupItem& item) { item.isScript = false; },
       Level::unusual},
      {"a weak fact of its own weight",
       [](StartupItem& item) { item.facts.push_back({.kind = K::notNotarized}); }, Level::unusual},
  };
  for (const Case& test : cases) {
    // Every case starts from a new plainScript(), because change edits the item in place and
    // earlier changes would otherwise add up.
    StartupItem item = plainScript();
    test.change(item);
    EXPECT_EQ(judged(item).level, test.level) << test.what;
  }
}

TEST(JudgeTest, WhatSpeaksForAnUnownedScriptFollowsItsFacts) {
  // Filters the full verdict by weight instead of listing kinds, so noOwner and the cantSee
  // reasons fall away while the judge's order is kept.
  const auto inFavour = [](const StartupItem& item) {
    std::vector<Reason> found;
    for (const Reason& reason : judged(item).reasons) {
      if (reason.weight() == W::inFavour) found.push_back(reason);
    }
    return found;
  };

  StartupItem item = plainScript();
  // Emptying this field does not remove applesInterpreter with "sh", so that reason does not
  // depend on it.
  item.interpreter = std::nullopt;
  item.nameMatchesFolder = "sync";
  // Compared with the plain script, readAll, noPasswords and ordinaryPlace are gone, while noFetch
  // stays because none of these facts is about fetching. Assigning the list also replaces the
  // facts that plainScript() came with.
  item.facts = {
      {.kind = K::scrambled}, {.kind = K::readsSavedPassword}, {.kind = K::othersCanChange}};
  EXPECT_EQ(inFavour(item),
            (std::vector<Reason>{{.kind = K::madeHere},
                                 {.kind = K::noFetch},
                                 {.kind = K::applesInterpreter, .evidence = "sh"},
                                 {.kind = K::nameMatchesFolder, .evidence = "sync"}}));

  // Five fields are changed together and nothing favourable is left. The test pins the combined
  // result only; it does not show which field removes which reason.
  StartupItem partly = plainScript();
  partly.script->complete = false;
  partly.script->interpreterName = std::nullopt;
  partly.interpreter = std::nullopt;
  partly.programExists = false;
  partly.downloadedBy = "Browser";
  EXPECT_EQ(inFavour(partly), std::vector<Reason>());
}

TEST(JudgeTest, ALabelClaimsAppleByItsSecondPart) {
  // Case is ignored and empty pieces are skipped: "com..apple" counts as com, then apple, and so
  // claims. The part must match as a whole, so "com.apples.x" does not claim, and "com.dev.apple"
  // has the name only in third place.
  const std::vector<std::pair<std::string, bool>> cases{
      {"com.Apple.x", true},         {"x.apple", true},       {"com..apple", true},
      {"com.XPROTECT.helper", true}, {"apple", false},        {"apple.com.x", false},
      {"com.apples.x", false},       {"com.dev.apple", false}};
  for (const auto& [label, claims] : cases) {
    EXPECT_EQ(Judge::claimsAppleLabel(label), claims) << label;
    // The same table is run through the whole verdict, so the helper and the judge cannot drift
    // apart. The count must be exactly one, which also catches a reason added twice.
    StartupItem item = agent();
    item.label = label;
    const auto kinds = kindsOf(judged(item).reasons);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), K::claimsApple), claims ? 1 : 0) << label;
  }

  // With a signature that is Apple's, the same kind of label is no longer a claim to report, and
  // the item has no reasons at all.
  StartupItem apple = agent();
  apple.label = "com.apple.x";
  apple.signature = rimvale::SignatureFacts{.state = State::signed_, .isApple = true};
  EXPECT_EQ(judged(apple).reasons, std::vector<Reason>());
}

TEST(JudgeTest, WhatTheSignatureAndPlaceOfTheProgramSay) {
  // This has to be the program path that agent() sets, because the signature reasons give it as
  // their evidence.
  const std::string program = "/Applications/Dev.app/Contents/MacOS/agent";
  struct Case {
    rimvale::SignatureFacts signature;
    // Only its presence matters: any value makes the loop put the homebrew owner in place, and an
    // empty one keeps the owner from agent().
    std::optional<Owner::Kind> owner;
    bool inHomebrew;
    std::vector<Reason> reasons;
  };
  const Owner homebrew{
      .kind = Owner::Kind::homebrew, .name = "Homebrew", .how = Owner::How::homebrew};
  // An ad hoc signature is accepted if either the owner is Homebrew or inHomebrew is set; one of
  // the two is enough. For a signed but not notarized program the evidence is the signer or the
  // team, or nothing when neither is known.
  const std::vector<Case> cases{
      {{.state = State::unsigned_}, {}, false, {{.kind = K::noSignature, .evidence = program}}},
      {{.state = State::broken}, {}, false, {{.kind = K::brokenSignature, .evidence = program}}},
      {{.state = State::adHoc}, {}, false, {{.kind = K::adHoc, .evidence = program}}},
      {{.state = State::adHoc}, Owner::Kind::homebrew, false, {}},
      {{.state = State::adHoc}, {}, true, {}},
      {{.state = State::signed_, .signer = "Dev"},
       {},
       false,
       {{.kind = K::notNotarized, .evidence = "Dev"}}},
      {{.state = State::signed_, .teamID = "T"},
       {},
       false,
       {{.kind = K::notNotarized, .evidence = "T"}}},
      {{.state = State::signed_}, {}, false, {{.kind = K::notNotarized}}},
  };
  for (const Case& test : cases) {
    StartupItem item = agent();
    item.signature = test.signature;
    item.inHomebrew = test.inHomebrew;
    if (test.owner) item.owner = homebrew;
    EXPECT_EQ(judged(item).reasons, test.reasons) << base::rawText(test.signature.state);
  }

  // The signature reason comes before the place, and together they reach suspicious.
  StartupItem hidden = agent();
  hidden.place = StartupItem::Place::hidden;
  hidden.signature = rimvale::SignatureFacts::unsigned_;
  EXPECT_EQ(kindsOf(judged(hidden).reasons), (std::vector{K::noSignature, K::hiddenPlace}));
  EXPECT_EQ(judged(hidden).level, Level::suspicious);

  // A missing program says only that it is missing.
  hidden.programExists = false;
  // The program is still marked hidden and unsigned, but both reasons must vanish, and the level
  // falls from suspicious back to unusual.
  EXPECT_EQ(judged(hidden),
            (Verdict{.level = Level::unusual,
                     .reasons = {{.kind = K::programMissing, .evidence = program}}}));

  // A script's signature is not the judge's business.
  StartupItem script = agent();
  script.isScript = true;
  script.signature = rimvale::SignatureFacts::unsigned_;
  EXPECT_EQ(judged(script).reasons, std::vector<Reason>());
}

TEST(JudgeTest, ADownloadWeighsWeakOnASignedProgramAndStrongOtherwise) {
  StartupItem program = agent();
  program.downloadedBy = "Browser";
  // A weak download is listed as a reason but does not move the level, so a normal verdict may
  // still carry reasons.
  const Verdict signedVerdict = judged(program);
  EXPECT_EQ(signedVerdict,
            (Verdict{.level = Level::normal,
                     .reasons = {
                         {.kind = K::downloaded, .evidence = "Browser", .weightHere = W::weak}}}));

  // The copy keeps both the download and the valid signature. For a script that signature does not
  // soften the download: the weight is strong, and that alone makes the item unusual.
  StartupItem script = program;
  script.isScript = true;
  const Verdict scriptVerdict = judged(script);
  EXPECT_EQ(scriptVerdict.reasons.front().weightHere, W::strong);
  EXPECT_EQ(scriptVerdict.level, Level::unusual);

  StartupItem unsignedProgram = program;
  // Having no signature facts at all is treated as not signed, so the download weighs strong here
  // too.
  unsignedProgram.signature = std::nullopt;
  EXPECT_EQ(judged(unsignedProgram).reasons.front().weightHere, W::strong);
}

TEST(JudgeTest, InlineCommandsLibrariesAndHomebrewRisks) {
  StartupItem item = agent();
  item.inlineScript = true;
  item.interpreter = "bash";
  // All the libraries go into one reason, joined with a comma and a space, not one reason for each
  // library.
  item.insertedLibraries = {"/tmp/a.dylib", "/tmp/b.dylib"};
  EXPECT_EQ(judged(item), (Verdict{.level = Level::unusual,
                                   .reasons = {{.kind = K::inlineScript, .evidence = "bash"},
                                               {.kind = K::insertsLibraries,
                                                .evidence = "/tmp/a.dylib, /tmp/b.dylib"}}}));

  StartupItem homebrew = agent();
  homebrew.owner =
      Owner{.kind = Owner::Kind::homebrew, .name = "Homebrew", .how = Owner::How::homebrew};
  // The same fact is weighed by owner: suspicious under Homebrew, but only unusual under the owner
  // that agent() has.
  homebrew.facts = {Reason{.kind = K::remoteShell}};
  EXPECT_EQ(judged(homebrew).level, Level::suspicious);
  StartupItem app = agent();
  app.facts = homebrew.facts;
  EXPECT_EQ(judged(app).level, Level::unusual);
}

TEST(JudgeTest, AnAppleSignedProgramNeedsNoOwnerUnlessRunWithOrders) {
  StartupItem item = agent();
  item.owner = std::nullopt;
  // An Apple signature makes up for the missing owner, which on the usual agent() gives unusual.
  item.signature = rimvale::SignatureFacts{.state = State::signed_, .isApple = true};
  EXPECT_EQ(judged(item), (Verdict{.level = Level::normal, .reasons = {}}));

  // Orders given to the Apple tool end that exemption, so noOwner comes back beside the new
  // reason.
  item.facts = {Reason{.kind = K::appleToolWithOrders}};
  EXPECT_EQ(kindsOf(judged(item).reasons), (std::vector{K::appleToolWithOrders, K::noOwner}));
}

TEST(VerdictTest, TheFourGroupsPartitionTheReasonsInOrder) {
  // The eight reasons are mixed on purpose. Each must land in exactly one group, 2 + 3 + 1 + 2,
  // and keep its relative order: cantSeeServer is first and cantSeeWriter last here, and they stay
  // in that order in cantTell().
  const Verdict verdict{
      .level = Level::suspicious,
      .reasons = {{.kind = K::cantSeeServer},
                  {.kind = K::downloaded, .weightHere = W::strong},
                  {.kind = K::startsAgain},
                  {.kind = K::madeHere},
                  {.kind = K::noOwner},
                  {.kind = K::scrambled, .weightHere = W::info},
                  {.kind = K::adHoc},
                  {.kind = K::cantSeeWriter}},
  };
  EXPECT_EQ(kindsOf(verdict.trouble()), (std::vector{K::downloaded, K::adHoc}));
  EXPECT_EQ(kindsOf(verdict.goodToKnow()), (std::vector{K::startsAgain, K::noOwner, K::scrambled}));
  EXPECT_EQ(kindsOf(verdict.ordinary()), (std::vector{K::madeHere}));
  EXPECT_EQ(kindsOf(verdict.cantTell()), (std::vector{K::cantSeeServer, K::cantSeeWriter}));
}

TEST(VerdictTest, JsonFormRoundTrips) {
  const Verdict verdict = Judge::verdict(plainScript(), {});
  const base::Json json = base::toJson(verdict);
  // The level is written as a number, so renumbering the levels would change the meaning of
  // verdicts already stored.
  EXPECT_EQ(json["level"], 2);
  EXPECT_EQ(base::fromJson<Verdict>(json), verdict);
  // A number that is no level must throw, not turn into a Level without a name.
  EXPECT_THROW(base::fromJson<Verdict>(base::Json::parse(R"({"level":6,"reasons":[]})")),
               base::DecodeError);
}

}  // namespace
}  // namespace tarvik
