// Writes the seed corpora of the keyed-archive, bookmark-data and bill-of-materials fuzz targets
// with the archive writers: a recent-applications list, plain values in binary and XML
// archives and in the mutable classes, a UUID, bookmarks of a few paths, and bills of a package
// with one leaf, with a chain of leaves, of the demo Mac's Lantern VPN package, of a thousand
// nested entries with spaces and non-ASCII letters, and with a parent cycle.
//
//   archive_seeds fuzz/corpus/keyed_archive fuzz/corpus/bookmark_data
//                 fuzz/corpus/bill_of_materials

#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "RimvaleCore/writers/archive_writers.h"
#include "RimvaleCore/writers/bill_of_materials_writer.h"
#include "base/plist.h"
#include "demo/demo_mac.h"

namespace {

namespace writers = rimvale::writers;
using base::PlistArray;
using base::PlistDictionary;
using base::PlistValue;

void write(const std::string& folder, const std::string& name, const base::Bytes& bytes) {
  std::ofstream(folder + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

PlistValue uid(std::size_t index) { return PlistDictionary{{"CF$UID", index}}; }

// An archive whose root is a UUID, which the fixture writer never makes.
base::Bytes uuidArchive() {
  const PlistArray objects{
      "$null", PlistDictionary{{"NS.uuidbytes", base::Bytes(16, 0x5A)}, {"$class", uid(2)}},
      PlistDictionary{{"$classname", "NSUUID"}, {"$classes", PlistArray{"NSUUID", "NSObject"}}}};
  return base::binaryPlist(PlistDictionary{{"$archiver", "NSKeyedArchiver"},
                                           {"$top", PlistDictionary{{"root", uid(1)}}},
                                           {"$objects", objects}})
      .value();
}

// The archive of `values` with every class named in its mutable form.
base::Bytes mutableForms(const PlistDictionary& values) {
  PlistDictionary plist = writers::keyedArchivePlist(values);
  PlistArray objects = *plist.at("$objects").array();
  for (PlistValue& object : objects) {
    const PlistDictionary* fields = object.dictionary();
    if (fields == nullptr || !fields->contains("$classname")) continue;
    const std::string name = "NSMutable" + fields->at("$classname").string()->substr(2);
    object = PlistDictionary{{"$classname", name}, {"$classes", PlistArray{name, "NSObject"}}};
  }
  plist.insert_or_assign("$objects", std::move(objects));
  return base::binaryPlist(plist).value();
}

void writeArchives(const std::string& folder) {
  write(folder, "recent-applications",
        writers::recentApplicationsList(
            {"/Applications/Harbor Notes.app", "/Users/ann/Applications/Caf\u00e9.app"}));
  const PlistDictionary values{
      {"items", PlistArray{PlistDictionary{{"flag", true}, {"weight", 0.5}, {"count", -3}}, "text",
                           base::bytesOf("raw")}},
      {"empty", PlistArray{}},
      {"big", std::uint64_t{1} << 63}};
  write(folder, "plain-values", writers::keyedArchive(values));
  write(folder, "plain-values-xml",
        base::bytesOf(base::xmlPlist(writers::keyedArchivePlist(values)).value()));
  write(folder, "mutable-forms", mutableForms(values));
  write(folder, "uuid", uuidArchive());
}

void writeBookmarks(const std::string& folder) {
  write(folder, "application", writers::bookmarkData("/Applications/Harbor Notes.app"));
  write(folder, "non-ascii", writers::bookmarkData("/Users/ann/Caf\u00e9.app"));
  write(folder, "one-component", writers::bookmarkData("/a"));
  write(folder, "no-components", writers::bookmarkData("/"));
}

void writeBills(const std::string& folder) {
  const std::vector<std::string> helper{
      "Library/PrivilegedHelperTools/com.lanternworks.LanternVPN.privileged",
      "Library/LaunchDaemons/com.lanternworks.LanternVPN.daemon.plist",
      "Applications/Caf\u00e9.app/Contents/Info.plist"};
  write(folder, "one-leaf", writers::billOfMaterials(helper));
  write(folder, "leaf-chain", writers::billOfMaterials(helper, 2));
  write(folder, "lantern-package", writers::billOfMaterials(tarvik::demo::lanternPackagePaths()));
  std::vector<std::string> many;
  for (int i = 0; i < 1000; ++i)
    many.push_back("Library/Application Support/Gr\u00fc\u00dfe " + std::to_string(i % 10) +
                   "/item " + std::to_string(i));
  write(folder, "thousand-entries", writers::billOfMaterials(many, 64));
  write(folder, "parent-cycle",
        writers::billOfMaterials(
            std::vector<writers::BomRecord>{{.id = 1, .parent = 0, .name = "."},
                                            {.id = 2, .parent = 3, .name = "a"},
                                            {.id = 3, .parent = 2, .name = "b"}}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: archive_seeds ARCHIVE_FOLDER BOOKMARK_FOLDER BILL_FOLDER\n";
    return 2;
  }
  writeArchives(argv[1]);
  writeBookmarks(argv[2]);
  writeBills(argv[3]);
  return 0;
}
