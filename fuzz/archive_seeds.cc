// Writes the seed corpora of the keyed-archive and bookmark-data fuzz targets with the archive
// fixtures: a recent-applications list, plain values in binary and XML archives and in the
// mutable classes, a UUID, and bookmarks of a few paths.
//
//   archive_seeds fuzz/corpus/keyed_archive fuzz/corpus/bookmark_data

#include <fstream>
#include <iostream>
#include <string>
#include <utility>

#include "RimvaleCore/fixtures/archive_fixtures.h"
#include "base/plist.h"

namespace {

namespace fixtures = rimvale::fixtures;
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
  PlistDictionary plist = fixtures::keyedArchivePlist(values);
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
        fixtures::recentApplicationsList(
            {"/Applications/Harbor Notes.app", "/Users/ann/Applications/Caf\u00e9.app"}));
  const PlistDictionary values{
      {"items", PlistArray{PlistDictionary{{"flag", true}, {"weight", 0.5}, {"count", -3}}, "text",
                           base::bytesOf("raw")}},
      {"empty", PlistArray{}},
      {"big", std::uint64_t{1} << 63}};
  write(folder, "plain-values", fixtures::keyedArchive(values));
  write(folder, "plain-values-xml",
        base::bytesOf(base::xmlPlist(fixtures::keyedArchivePlist(values)).value()));
  write(folder, "mutable-forms", mutableForms(values));
  write(folder, "uuid", uuidArchive());
}

void writeBookmarks(const std::string& folder) {
  write(folder, "application", fixtures::bookmarkData("/Applications/Harbor Notes.app"));
  write(folder, "non-ascii", fixtures::bookmarkData("/Users/ann/Caf\u00e9.app"));
  write(folder, "one-component", fixtures::bookmarkData("/a"));
  write(folder, "no-components", fixtures::bookmarkData("/"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: archive_seeds ARCHIVE_FOLDER BOOKMARK_FOLDER\n";
    return 2;
  }
  writeArchives(argv[1]);
  writeBookmarks(argv[2]);
  return 0;
}
