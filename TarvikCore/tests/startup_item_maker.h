#ifndef TARVIK_TARVIKCORE_TESTS_STARTUP_ITEM_MAKER_H_
#define TARVIK_TARVIKCORE_TESTS_STARTUP_ITEM_MAKER_H_

// Startup items for tests of the judge, the startup list and trust.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TarvikCore/startup/startup_item.h"

namespace tarvik::testing {

// A developer's signature, notarized.
inline rimvale::SignatureFacts developerSigned() {
  return rimvale::SignatureFacts{.state = rimvale::SignatureFacts::State::signed_,
                                 .teamID = "TEAM123456",
                                 .signer = "Developer ID Application: Dev (TEAM123456)",
                                 .notarized = true};
}

inline Owner appOwner() {
  return Owner{.kind = Owner::Kind::app,
               .name = "Dev",
               .bundleID = "com.dev.app",
               .path = rimvale::ItemPath("/Applications/Dev.app"),
               .how = Owner::How::inside};
}

// A user agent that runs `program`: owned by an app, signed by its developer and notarized,
// in an ordinary place, with no facts.
inline StartupItem agent(
    std::string_view path = "/Users/u/Library/LaunchAgents/com.dev.agent.plist",
    std::string_view program = "/Applications/Dev.app/Contents/MacOS/agent") {
  return StartupItem{
      .kind = StartupItem::Kind::userAgent,
      .path = rimvale::ItemPath(path),
      .label = "com.dev.agent",
      .program = rimvale::ItemPath(program),
      .interpreter = std::nullopt,
      .inlineScript = false,
      .arguments = {std::string(program)},
      .insertedLibraries = {},
      .programExists = true,
      .isScript = false,
      .added = base::Date(700'000'000),
      .signature = developerSigned(),
      .owner = appOwner(),
      .unreadable = false,
      .place = std::nullopt,
      .downloadedBy = std::nullopt,
  };
}

// An unowned agent that runs a shell script read whole, with Apple's interpreter.
inline StartupItem plainScript(
    std::string_view path = "/Users/u/Library/LaunchAgents/me.sync.plist",
    std::string_view script = "/Users/u/bin/sync.sh") {
  StartupItem item = agent(path, script);
  item.label = "me.sync";
  item.interpreter = "sh";
  item.isScript = true;
  item.signature = std::nullopt;
  item.owner = std::nullopt;
  item.script = ScriptFacts{
      .interpreter = ScriptFacts::Interpreter::apple,
      .interpreterName = "sh",
      .files = {ReadFile{.path = rimvale::ItemPath(script), .lines = 12, .longest = 40}},
      .complete = true};
  item.facts = {Reason{.kind = Reason::Kind::startsAgain}};
  return item;
}

inline std::vector<Reason::Kind> kindsOf(const std::vector<Reason>& reasons) {
  std::vector<Reason::Kind> kinds;
  for (const Reason& reason : reasons) kinds.push_back(reason.kind);
  return kinds;
}

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIKCORE_TESTS_STARTUP_ITEM_MAKER_H_
