#include "mac-adapters/helper/root_helper_client.h"

#include <unistd.h>

#include <optional>
#include <variant>

#include "TarvikCore/helper/helper_identity.h"
#include "TarvikCore/text/words.h"
#include "base/json.h"
#include "base/process_runner.h"
#include "base/text.h"
#include "platform/helper_socket/helper_connection.h"
#include "platform/install_places.h"
#include "platform/root_chain.h"

namespace tarvik {
namespace {

RootHelperReply failedReply(std::optional<std::string> detail) {
  return RootHelperReply{.refusal = RootHelperRefusal::failed, .detail = std::move(detail)};
}

HelperState stateOf(platform::HelperSetup setup) {
  switch (setup) {
    case platform::HelperSetup::notInstalled:
      return HelperState::unavailable;
    case platform::HelperSetup::notConfigured:
      return HelperState::off;
    case platform::HelperSetup::notListening:
      return HelperState::needsApproval;
    case platform::HelperSetup::listening:
      break;
  }
  return HelperState::on;
}

// The most of the setup tool's message an error carries.
constexpr std::size_t kSetupMessageLimit = 500;

// Whether pkexec could ask no one: no authority (polkit not running or no system bus) or no
// authentication agent on this desktop. It says so on standard error and ends with 127.
bool nobodyCouldBeAsked(const base::ProcessEnd& end) {
  return !end.bySignal && end.status == 127 &&
         (end.error.find("Error getting authority") != std::string::npos ||
          end.error.find("No authentication agent found") != std::string::npos);
}

// The setup tool's message (standard error, where it writes its refusals, else standard output),
// or a text of its own when it gave none. pkexec's own refusals (status 126 or 127) come with its
// text on standard error, which is not the tool's: they read as the approval not given, or as
// nobody to ask when pkexec found no authority or agent.
std::string setupFailureText(const std::optional<base::ProcessEnd>& end) {
  if (end && nobodyCouldBeAsked(*end)) return Words::noAdministrator();
  if (end) {
    const bool pkexecRefused = !end->bySignal && (end->status == 126 || end->status == 127);
    for (const std::string* said : {&end->error, &end->output}) {
      if (pkexecRefused && said == &end->error) continue;
      const std::string message = base::trimmingWhitespaceAndNewlines(*said);
      if (!message.empty()) return base::prefixGraphemes(message, kSetupMessageLimit);
    }
  }
  if (!end || end->bySignal) return Words::helperSetupNotRun();
  if (end->status == 126 || end->status == 127) return Words::helperNotApproved();
  return "The helper's setup failed with status " + std::to_string(end->status) + ".";
}

}  // namespace

const std::string& RootHelperClient::machService() {
  static const std::string service =
      HelperIdentity::of(HelperIdentity::bundleID(HelperIdentity::Program::app)).machService;
  return service;
}

const std::string& RootHelperClient::plistName() {
  static const std::string name = machService() + ".plist";
  return name;
}

RootHelperReply RootHelperClient::send(const RootHelperRequest& request, double timeout) {
  return send(request, timeout, platform::helperSocketPath(machService()), 0);
}

RootHelperReply RootHelperClient::send(const RootHelperRequest& request, double timeout,
                                       const std::string& socketPath, uid_t serverUID) {
  const std::string bytes = base::compactJson(base::toJson(request));
  auto exchanged = platform::exchangeWithHelper(socketPath, bytes, timeout, serverUID);
  if (auto* failure = std::get_if<platform::HelperExchangeFailure>(&exchanged)) {
    return failedReply(std::move(failure->detail));
  }
  auto reply = base::parseJsonAs<RootHelperReply>(std::get<std::string>(exchanged));
  return reply ? *std::move(reply) : failedReply(std::nullopt);
}

HelperState RootHelperClient::status(const std::string& macFolder) {
  return status(platform::HelperPlaces::installed(machService()), macFolder, ::getuid());
}

HelperState RootHelperClient::status(const platform::HelperPlaces& places,
                                     const std::string& macFolder, uid_t user) {
  return stateOf(platform::helperSetup(places, macFolder, user));
}

RootHelperClient::SetupRun RootHelperClient::installedSetup() {
  return SetupRun{.setupTool = platform::installedTool("tarvik-helper-setup")};
}

void RootHelperClient::turnOn(const std::string& macFolder) {
  turnOn(installedSetup(), macFolder, ::getuid());
}

std::optional<std::string> RootHelperClient::blockedBy(const std::string& macFolder) {
  return platform::firstOpenFolderOnWay(macFolder);
}

void RootHelperClient::turnOn(const SetupRun& run, const std::string& macFolder, uid_t user) {
  // The setup tool refuses such a folder: no administrator is asked for it.
  if (const auto folder = blockedBy(macFolder))
    throw HelperSetupError(Words::helperNotServed(*folder));
  const auto end = base::runProcessToEnd(
      {.executable = run.pkexec,
       .arguments = {run.setupTool, "--mac", macFolder, "--user", std::to_string(user)},
       .limit = run.limit,
       .keepError = true});
  if (!end || end->bySignal || end->status != 0) throw HelperSetupError(setupFailureText(end));
}

}  // namespace tarvik
