/*
 * Tells how far the root helper is set up and carries one request to it, turning every outcome
 * into a `Status` or a `HelperReply`. The short forms of `status` and `send` fill in the installed
 * places, the socket and root's uid, then call the long forms that do the work. Nothing is held
 * between calls except the constant name.
 */
#include "rimvale-adapters/helper/helper_client.h"

#include <variant>

#include "RimvaleCore/removal/helper_policy.h"
#include "platform/helper_socket/helper_connection.h"
#include "rimvale-adapters/helper/removal_helper.h"

namespace rimvale {

const std::string& HelperClient::plistName() {
  static const std::string name = HelperPolicy::machService() + ".plist";
  return name;
}

std::string HelperClient::socketPath() {
  return platform::helperSocketPath(HelperPolicy::machService());
}

// The shared places carry the shared helper's configuration path; it is replaced so that `status`
// looks at the same file `runRemovalHelper` starts from.
platform::HelperPlaces HelperClient::installedPlaces() {
  auto places = platform::HelperPlaces::installed(HelperPolicy::machService());
  places.config = RemovalHelperPlaces::installed().config;
  return places;
}

HelperClient::Status HelperClient::status(const std::string& macFolder, uid_t user) {
  return status(installedPlaces(), macFolder, user);
}

HelperClient::Status HelperClient::status(platform::HelperPlaces places,
                                          const std::string& macFolder, uid_t user) {
  // Whatever reader came with `places` is replaced: the file must pass the removal helper's strict
  // decoding, "macUsers" included, before its shared part is handed on.
  places.readConfig = [](const std::string& path,
                         uid_t owner) -> std::optional<platform::HelperConfig> {
    auto config = readRemovalHelperConfig(path, owner);
    if (!config) return std::nullopt;
    return std::move(config->helper);
  };
  switch (platform::helperSetup(places, macFolder, user)) {
    case platform::HelperSetup::notInstalled:
      return Status::unavailable;
    case platform::HelperSetup::notConfigured:
      return Status::off;
    case platform::HelperSetup::notListening:
      return Status::needsApproval;
    case platform::HelperSetup::listening:
      break;
  }
  return Status::on;
}

std::optional<std::string> HelperClient::turnOn() {
  return "the removal tool's helper is not installed with this system";
}

std::optional<std::string> HelperClient::turnOff() { return turnOn(); }

void HelperClient::openSettings() {}

HelperReply HelperClient::send(const HelperRequest& request, double timeout) {
  // The 0 is root's uid, the only server accepted here.
  return send(request, timeout, socketPath(), 0);
}

HelperReply HelperClient::send(const HelperRequest& request, double timeout,
                               const std::string& socket, uid_t serverUID) {
  // The answer holds either a failure or the reply's text, so once the failure is ruled out the
  // text can be taken without another check.
  const auto answer = platform::exchangeWithHelper(socket, request.toWire(), timeout, serverUID);
  if (const auto* failure = std::get_if<platform::HelperExchangeFailure>(&answer)) {
    return HelperReply{.refusal = HelperRefusal::failed, .detail = failure->detail};
  }
  if (auto reply = HelperReply::fromWire(std::get<std::string>(answer))) return *std::move(reply);
  return HelperReply{.refusal = HelperRefusal::failed};
}

}  // namespace rimvale
