/*
 * Turns the model's current values into plain lines for one area. areaLines picks a helper by
 * area, or copies titles for Held and the log, and an area with nothing to show gives an empty
 * list. Values are read at the call, so a caller that wants later changes asks again.
 */
#include "Tarvik/app/screens/area_lines.h"

#include "TarvikCore/text/words.h"

namespace tarvik {

namespace {

std::string stateOf(SystemCheck::State state) {
  switch (state) {
    case SystemCheck::State::on:
      return "on";
    case SystemCheck::State::off:
      return "off";
    case SystemCheck::State::unknown:
      return "can't tell";
  }
  // Reached only with a value that is none of the enumerators; the switch has no default.
  return "";
}

std::vector<std::string> statusLines(const TarvikModel& model) {
  std::vector<std::string> lines;
  if (const std::optional<RulePack>& pack = *model.rules) {
    lines.push_back(Words::rulesInUse(pack->count, pack->date));
  }
  for (const SystemCheck& check : *model.checks) {
    lines.push_back(std::string(check.id()) + ": " + stateOf(check.state));
  }
  return lines;
}

std::vector<std::string> scanLines(const TarvikModel& model) {
  std::vector<std::string> lines;
  // A finished scan gives one path per finding, a running one a single ellipsis, and other phases
  // no line.
  if (const auto* done = std::get_if<ScanPhase::Done>(&model.scanPhase->value)) {
    for (const FileFinding& finding : done->report.findings) lines.push_back(finding.path.string());
  } else if (std::holds_alternative<ScanPhase::Running>(model.scanPhase->value)) {
    lines.push_back("…");
  }
  return lines;
}

std::vector<std::string> startupLines(const TarvikModel& model) {
  std::vector<std::string> lines;
  // The optional must be tested before the loop dereferences it.
  if (!*model.startup) return lines;
  for (const StartupEntry& entry : (*model.startup)->entries) {
    lines.push_back(entry.item.label.value_or(entry.item.path.string()));
  }
  return lines;
}

// Camera comes first, then microphone, key and access lines. A program that uses both microphone
// and keys gets two lines, such as "microphone: X" and "keys: X".
std::vector<std::string> accessLines(const TarvikModel& model) {
  std::vector<std::string> lines;
  const LiveUse& live = *model.live;
  if (live.cameraOn) lines.push_back("camera: on");
  for (const LiveProgram& program : live.microphone) lines.push_back("microphone: " + program.name);
  for (const LiveProgram& program : live.keys) lines.push_back("keys: " + program.name);
  if (const std::optional<AccessList>& list = *model.access) {
    for (const std::string& id : list->bundleIDs()) lines.push_back(id);
  }
  return lines;
}

}  // namespace

std::vector<std::string> areaLines(const TarvikModel& model, Area area) {
  switch (area) {
    case Area::status:
      return statusLines(model);
    case Area::scan:
      return scanLines(model);
    case Area::startup:
      return startupLines(model);
    case Area::access:
      return accessLines(model);
    case Area::held: {
      std::vector<std::string> lines;
      for (const HeldItem& item : *model.held) lines.push_back(item.title);
      return lines;
    }
    case Area::log: {
      std::vector<std::string> lines;
      for (const LogEntry& entry : *model.log) lines.push_back(entry.title);
      return lines;
    }
  }
  return {};
}

}  // namespace tarvik
