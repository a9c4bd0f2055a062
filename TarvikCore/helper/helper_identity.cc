#include "TarvikCore/helper/helper_identity.h"

#include <utility>

namespace tarvik {
namespace {

constexpr std::string_view kDebug = ".debug";
constexpr std::string_view kHelper = ".helper";
constexpr std::string_view kAppTests = ".apptests";

void dropSuffix(std::string_view& text, std::string_view suffix) {
  if (text.ends_with(suffix)) text.remove_suffix(suffix.size());
}

std::string callerRequirementFor(std::string_view appID) {
  return "anchor apple generic and identifier \"" + std::string(appID) +
         "\" and certificate leaf[subject.OU] = \"ZW8KD1RXQ5\" and certificate "
         "leaf[field.1.2.840.113635.100.6.1.13] exists";
}

}  // namespace

HelperIdentity HelperIdentity::of(std::optional<std::string_view> bundleID) {
  std::string appID = appIDFor(bundleID, releaseID);
  std::string machService = appID + std::string(kHelper);
  std::string requirement = callerRequirementFor(appID);
  return HelperIdentity{.appID = std::move(appID),
                        .machService = std::move(machService),
                        .callerRequirement = std::move(requirement)};
}

std::string HelperIdentity::appIDFor(std::optional<std::string_view> bundleID,
                                     std::string_view release) {
  if (!bundleID) return std::string(release);
  std::string_view rest = *bundleID;
  dropSuffix(rest, kHelper);
  dropSuffix(rest, kAppTests);
  const std::string debug = std::string(release) + std::string(kDebug);
  return rest == debug ? debug : std::string(release);
}

std::string HelperIdentity::bundleID(Program program, bool debugIdentity) {
  std::string id(releaseID);
  if (debugIdentity) id += kDebug;
  if (program == Program::helper) id += kHelper;
  return id;
}

std::string HelperIdentity::bundleID(Program program) {
  return bundleID(program, TARVIK_DEBUG_IDENTITY != 0);
}

}  // namespace tarvik
