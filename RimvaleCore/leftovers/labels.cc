/*
 * Sorts leftovers into the groups they are listed under and turns stored group positions back into
 * groups. `group` looks at the tier first and asks `certainGroup` about the kind just for certain
 * leftovers that do not need root. Decoding goes through `fileGroup`, so the range check sits in
 * one place.
 */
#include "RimvaleCore/leftovers/labels.h"

#include <string>

namespace rimvale {
namespace {

// The group of a certain leftover that does not need root.
FileGroup certainGroup(Kind kind) {
  // The switch has no default, so a compiler that warns about unhandled cases can point out a
  // newly added kind; the return after it serves values that are no named case.
  switch (kind) {
    case Kind::preferences:
      return FileGroup::settings;
    case Kind::caches:
    case Kind::logs:
    case Kind::crashReport:
    case Kind::temporary:
      return FileGroup::cache;
    case Kind::savedState:
      return FileGroup::savedWindows;
    case Kind::support:
    case Kind::container:
    case Kind::groupContainer:
    case Kind::webData:
    case Kind::scripts:
    case Kind::help:
    case Kind::pdfService:
      return FileGroup::ownData;
    case Kind::launchAgent:
    case Kind::launchDaemon:
    case Kind::loginItem:
    case Kind::helperTool:
    case Kind::kernelExtension:
    case Kind::systemExtension:
      return FileGroup::background;
    case Kind::receipt:
    case Kind::receiptFile:
      return FileGroup::installer;
    // Installer files go under `probably` even when certain; the `installer` group holds the
    // receipts.
    case Kind::installer:
      return FileGroup::probably;
    case Kind::iCloud:
      return FileGroup::iCloud;
    case Kind::documents:
      return FileGroup::documents;
    case Kind::makerFolder:
      return FileGroup::shared;
    case Kind::bundle:
    case Kind::binary:
    case Kind::dockTile:
    case Kind::browserExtension:
    case Kind::addOn:
    case Kind::game:
    case Kind::browserHost:
      return FileGroup::app;
  }
  return FileGroup::app;
}

}  // namespace

std::optional<FileGroup> fileGroup(int position) {
  // Checked before the cast, so 0 and 13 yield nothing. This relies on the groups being numbered
  // without gaps from `app` to `needsPassword`.
  if (position < rawValue(FileGroup::app) || position > rawValue(FileGroup::needsPassword))
    return std::nullopt;
  return static_cast<FileGroup>(position);
}

// The need for root changes the result just for the certain tier: certain caches that need it go
// under `needsPassword`, likely ones stay under `probably`.
FileGroup group(Tier tier, Kind kind, bool needsRoot) {
  switch (tier) {
    case Tier::certain:
      return needsRoot ? FileGroup::needsPassword : certainGroup(kind);
    case Tier::likely:
      return FileGroup::probably;
    case Tier::kept:
      if (kind == Kind::iCloud) return FileGroup::iCloud;
      if (kind == Kind::documents) return FileGroup::documents;
      return FileGroup::shared;
    case Tier::info:
      return FileGroup::background;
  }
  return FileGroup::background;
}

}  // namespace rimvale

// A stored 13 is a valid integer but no group, and fails with "unknown case 13".
rimvale::FileGroup base::JsonCoding<rimvale::FileGroup>::decode(const Json& json) {
  const int raw = JsonCoding<int>::decode(json);
  if (const auto group = rimvale::fileGroup(raw)) return *group;
  throw DecodeError("unknown case " + std::to_string(raw));
}
