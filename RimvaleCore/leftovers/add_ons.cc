/*
 * Walks a fixed table of folders below three Library folders and turns each child folder the
 * bundle reader accepts into a record. The table sets both the visiting order and the kind, so
 * nothing inside a bundle decides what it is listed as. The hash at the end covers the same three
 * fields that equality compares.
 */
#include "RimvaleCore/leftovers/add_ons.h"

#include "base/hash.h"

namespace rimvale::AddOns {

const std::vector<std::pair<std::string_view, AddOn::Kind>>& places() {
  using K = AddOn::Kind;
  static const std::vector<std::pair<std::string_view, K>> table{
      {"PreferencePanes", K::preferencePane},
      {"Spotlight", K::spotlight},
      {"QuickLook", K::quickLook},
      {"Services", K::service},
      {"Mail/Bundles", K::mailBundle},
      {"ScriptingAdditions", K::scriptingAddition},
      {"Widgets", K::widget},
      {"ColorPickers", K::colorPicker},
      {"Screen Savers", K::screenSaver},
      {"Input Methods", K::inputMethod},
      {"Audio/Plug-Ins/Components", K::audioUnit},
      {"Audio/Plug-Ins/VST", K::vst},
      {"Audio/Plug-Ins/VST3", K::vst3},
      {"Audio/Plug-Ins/CLAP", K::clap},
      {"Audio/Plug-Ins/HAL", K::coreAudio},
  };
  return table;
}

std::vector<AddOn> scan(const Roots& roots, const FileSystem& fs, const BundleReader& reader) {
  const ItemPath system = roots.systemLibrary();
  std::vector<AddOn> found;
  for (const ItemPath& library : {roots.library(), roots.localLibrary, system}) {
    for (const auto& [folder, kind] : places()) {
      for (const Node& child : fs.children(library.appending(folder))) {
        if (child.kind != Node::Kind::folder) continue;
        std::optional<AppIdentity> identity = reader.read(child.path);
        if (!identity) continue;
        // Replaces whatever source the reader gave, since the place it was found in makes it an
        // add-on.
        identity->source = AppSource::addOn;
        // The second test also covers a user or local Library that itself lies inside the system
        // root.
        const bool viewOnly = library == system || child.path.isInside(roots.system);
        found.push_back(
            AddOn{.identity = std::move(*identity), .kind = kind, .viewOnly = viewOnly});
      }
    }
  }
  return found;
}

}  // namespace rimvale::AddOns

std::size_t std::hash<rimvale::AddOn>::operator()(const rimvale::AddOn& addOn) const {
  // The kind goes in by its raw text, so reordering the enumerators leaves the hash as it was.
  return base::hashAll(addOn.identity, std::string_view(base::rawText(addOn.kind)), addOn.viewOnly);
}
