#ifndef TARVIK_RIMVALECORE_LEFTOVERS_ADD_ONS_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_ADD_ONS_H_

// Bundles that plug into the system or other programs (preference panes, plug-ins, screen
// savers, audio units, ...), found in fixed folders of the Library folders and removed like apps.

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/bundles/bundle_reader.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/roots.h"
#include "base/enum_table.h"

namespace rimvale {

struct AddOn {
  // Which kind of add-on, from the folder it lies in. Stored by its name.
  enum class Kind {
    preferencePane,
    spotlight,
    quickLook,
    service,
    mailBundle,
    scriptingAddition,
    widget,
    colorPicker,
    screenSaver,
    inputMethod,
    audioUnit,
    vst,
    vst3,
    clap,
    coreAudio,
  };

  AppIdentity identity;  // as the bundle reader gives it, with source `addOn`
  Kind kind;             //
  bool viewOnly;         // part of macOS: shown, never removed

  // The identity of an add-on in lists: its bundle's path.
  const ItemPath& id() const { return identity.path; }

  friend bool operator==(const AddOn&, const AddOn&) = default;
};

namespace AddOns {

// The folder below a Library folder that holds each kind, in the order the scan visits them.
const std::vector<std::pair<std::string_view, AddOn::Kind>>& places();

// Every add-on of the user's, the local and the system Library, in that order, each Library's
// places in table order and each place in listing order. Only folders that read as bundles
// count, whatever their name; files and links are passed over. An add-on is view-only in the
// system Library or anywhere inside the system root.
std::vector<AddOn> scan(const Roots& roots, const FileSystem& fs, const BundleReader& reader);

}  // namespace AddOns
}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::AddOn::Kind> {
  using K = rimvale::AddOn::Kind;
  static constexpr std::array entries{
      std::pair{K::preferencePane, std::string_view("preferencePane")},
      std::pair{K::spotlight, std::string_view("spotlight")},
      std::pair{K::quickLook, std::string_view("quickLook")},
      std::pair{K::service, std::string_view("service")},
      std::pair{K::mailBundle, std::string_view("mailBundle")},
      std::pair{K::scriptingAddition, std::string_view("scriptingAddition")},
      std::pair{K::widget, std::string_view("widget")},
      std::pair{K::colorPicker, std::string_view("colorPicker")},
      std::pair{K::screenSaver, std::string_view("screenSaver")},
      std::pair{K::inputMethod, std::string_view("inputMethod")},
      std::pair{K::audioUnit, std::string_view("audioUnit")},
      std::pair{K::vst, std::string_view("vst")},
      std::pair{K::vst3, std::string_view("vst3")},
      std::pair{K::clap, std::string_view("clap")},
      std::pair{K::coreAudio, std::string_view("coreAudio")},
  };
};

// The three fields in order.
template <>
struct std::hash<rimvale::AddOn> {
  std::size_t operator()(const rimvale::AddOn& addOn) const;
};

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_ADD_ONS_H_
