#ifndef TARVIK_TARVIKCORE_HELPER_HELPER_IDENTITY_H_
#define TARVIK_TARVIKCORE_HELPER_HELPER_IDENTITY_H_

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// Who TarvikHelper and its callers are. Each program works its identity out once at start from
// its own bundle identifier, a constant of the build (`bundleID`).
struct HelperIdentity {
  static constexpr std::string_view releaseID = "com.velquarin.crandle.tarvik";
  static constexpr std::string_view version = "1";  // of the helper's protocol

  // The programs of the project.
  enum class Program { app, helper };

  std::string appID;        // the application's identifier
  std::string machService;  // `appID` and ".helper": the helper's service name
  // The code-signing requirement the helper sets on callers, with `appID` as identifier. Kept
  // as the platform writes it; this system's programs carry no code signature, so the helper
  // checks its callers otherwise.
  std::string callerRequirement;

  // The identity of a program whose bundle identifier is `bundleID`.
  static HelperIdentity of(std::optional<std::string_view> bundleID);

  // The application identifier for a program's bundle identifier: without one, `release`;
  // otherwise ".helper" and then ".apptests" are stripped from its end, and what is left is the
  // result only when it is `release` followed by ".debug". Every other identifier gives
  // `release`, so one of another maker never becomes the application's.
  static std::string appIDFor(std::optional<std::string_view> bundleID, std::string_view release);

  // The bundle identifier of a program: `releaseID`, then ".debug" for a build of the debug
  // identity, then ".helper" for the helper.
  static std::string bundleID(Program program, bool debugIdentity);
  // The bundle identifier of a program as this build makes it (the build option
  // TARVIK_DEBUG_IDENTITY, off by default).
  static std::string bundleID(Program program);

  friend bool operator==(const HelperIdentity&, const HelperIdentity&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_HELPER_HELPER_IDENTITY_H_
