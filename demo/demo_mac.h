#ifndef TARVIK_DEMO_DEMO_MAC_H_
#define TARVIK_DEMO_DEMO_MAC_H_

#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"

namespace tarvik::demo {

// One entry of the demo Mac at its Mac path: a folder, or a file with its contents.
struct DemoEntry {
  rimvale::ItemPath path;
  std::optional<std::string> contents = {};  // nothing for a folder
  bool executable = false;

  bool isFolder() const { return !contents.has_value(); }
};

// Everything the demo Mac holds, each folder before what it holds: the user "fixture" with a
// library, Downloads and Desktop; the library of all users with its launch agents and daemons;
// app bundles with their property lists and signature sidecars; installer receipts; the
// temporary folders. The places are those of the fixture layout.
std::vector<DemoEntry> demoMacEntries();

enum class Layout {
  update,  // add what is missing and rewrite what differs; anything else stays
  fresh,   // replace the whole folder with a new layout
};

// Lays out the demo Mac into the host folder `folder`, creating it (and its parents) when
// missing. A folder that already holds something other than a demo Mac is left alone and
// refused, so no one's files are mixed in or, with `fresh`, removed. Files are replaced
// atomically; links met on the way are refused, never followed. Nothing on success, else a
// message that names what failed.
std::optional<std::string> layOutDemoMac(const std::string& folder, Layout layout);

}  // namespace tarvik::demo

#endif  // TARVIK_DEMO_DEMO_MAC_H_
