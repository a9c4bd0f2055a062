// The node record and the operations every file system shares, over the in-memory tree.

#include "RimvaleCore/files/file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <unordered_set>

#include "RimvaleCore/files/memory_file_system.h"

namespace rimvale {
namespace {

constexpr base::Date kNow(700'000'000);

// The values sit at awkward edges: the file ID is the largest unsigned 64-bit number, which a
// signed or floating-point step would spoil, the creation date and device are negative, and the
// mode carries a bit above the usual nine. The tests below change one field at a time and compare
// with a fresh sample.
Node sampleNode() {
  return Node{.path = ItemPath("/a/b"),
              .kind = Node::Kind::link,
              .bytes = 3,
              .fileID = 18446744073709551615u,
              .modified = base::Date(1.5),
              .created = base::Date(-2),
              .owner = 501,
              .mode = 04755,
              .device = -7};
}

TEST(NodeTest, JsonInFieldOrderBothWays) {
  const Node node = sampleNode();
  const base::Json json = base::toJson(node);
  // Compares the text, so a change in field order fails too. The mode is written in decimal: octal
  // 4755 is 2048 + 448 + 40 + 5 = 2541.
  EXPECT_EQ(base::compactJson(json),
            R"({"path":"/a/b","kind":"link","bytes":3,"fileID":18446744073709551615,)"
            R"("modified":1.5,"created":-2.0,"owner":501,"mode":2541,"device":-7})");
  EXPECT_EQ(base::fromJson<Node>(json), node);
}

TEST(NodeTest, OnlyASpecialNodeWritesItsMark) {
  Node special = sampleNode();
  special.kind = Node::Kind::file;
  special.special = true;
  const base::Json json = base::toJson(special);
  EXPECT_EQ(json.at("special"), true);
  EXPECT_EQ(base::fromJson<Node>(json), special);
  // The key is left out when the mark is false, and a record without it still decodes, as the
  // round trip in the test above shows.
  EXPECT_FALSE(base::toJson(sampleNode()).contains("special"));
}

TEST(NodeTest, StrictDecoding) {
  base::Json json = base::toJson(sampleNode());
  // Unknown keys are ignored. The extra key stays in the copies made below, so each of those fails
  // only for its own change.
  json["extra"] = true;
  EXPECT_EQ(base::fromJson<Node>(json), sampleNode());

  base::Json noDevice = json;
  noDevice.erase("device");
  EXPECT_THROW(base::fromJson<Node>(noDevice), base::DecodeError);

  base::Json badKind = json;
  // The stored name of this case is "link"; a near synonym must throw rather than fall back to
  // some kind.
  badKind["kind"] = "symlink";
  EXPECT_THROW(base::fromJson<Node>(badKind), base::DecodeError);

  base::Json badMode = json;
  // 70000 is above 65535, the largest 16-bit value, and must be refused instead of wrapping to
  // 4464.
  badMode["mode"] = 70000;
  EXPECT_THROW(base::fromJson<Node>(badMode), base::DecodeError);

  base::Json path = json;
  // Decoding puts the path in its normal form: a leading slash is added, and the doubled and
  // trailing ones go.
  path["path"] = "x//y/";
  EXPECT_EQ(base::fromJson<Node>(path).path.string(), "/x/y");
}

TEST(NodeTest, EveryFieldCountsForEqualityAndHash) {
  Node other = sampleNode();
  other.mode = 0755;
  EXPECT_NE(other, sampleNode());
  // Three nodes go in and two are equal, so a size of 2 needs hash and equality to agree.
  std::unordered_set<Node> set{sampleNode(), other, sampleNode()};
  EXPECT_EQ(set.size(), 2u);
  // One change for each remaining field; the mode is covered above. A new field that counts for
  // equality needs its own entry here, or leaving it out of the comparison would go unnoticed.
  const std::function<void(Node&)> changes[] = {[](Node& node) { node.path = ItemPath("/a/c"); },
                                                [](Node& node) { node.kind = Node::Kind::file; },
                                                [](Node& node) { node.bytes = 4; },
                                                [](Node& node) { node.fileID = 1; },
                                                [](Node& node) { node.modified = base::Date(2); },
                                                [](Node& node) { node.created = base::Date(2); },
                                                [](Node& node) { node.owner = 0; },
                                                [](Node& node) { node.device = 1; },
                                                [](Node& node) { node.special = true; }};
  for (std::size_t index = 0; index < std::size(changes); ++index) {
    Node changed = sampleNode();
    changes[index](changed);
    EXPECT_NE(changed, sampleNode()) << index;
  }
  EXPECT_TRUE(sampleNode().isLink());
  EXPECT_FALSE(sampleNode().isFolder());
  EXPECT_EQ(base::caseNamed<Node::Kind>("directory"), std::nullopt);
}

// The status change time must stay out of equality and hash together: if only the hash used it,
// equal nodes could land in different buckets of an unordered set. It isn't written to JSON
// either, so a round trip loses it.
TEST(NodeTest, TheStatusChangeTimeOfItsLookIsNoPartOfWhatANodeNames) {
  Node told = sampleNode();
  told.statusChanged = base::Date(9);
  EXPECT_EQ(told, sampleNode());
  EXPECT_EQ(std::hash<Node>()(told), std::hash<Node>()(sampleNode()));
  EXPECT_EQ(base::toJson(told), base::toJson(sampleNode()));
  EXPECT_EQ(base::fromJson<Node>(base::toJson(told)).statusChanged, std::nullopt);
}

// Both questions are about the item itself and don't follow links: a dangling link exists although
// its target doesn't, and a link to a folder is not a folder.
TEST(FileSystemTest, ExistsAndIsFolder) {
  MemoryFileSystem fs(kNow);
  fs.folder("/dir");
  fs.link("/dangling", "/nowhere");
  fs.link("/to-dir", "/dir");
  EXPECT_TRUE(fs.exists(ItemPath("/dangling")));
  EXPECT_FALSE(fs.exists(ItemPath("/nowhere")));
  EXPECT_TRUE(fs.isFolder(ItemPath("/dir")));
  EXPECT_FALSE(fs.isFolder(ItemPath("/to-dir")));
  EXPECT_FALSE(fs.isFolder(ItemPath("/nowhere")));
}

TEST(FileSystemTest, LinkOnTheWayLooksAtAncestorsOfThreeOrMoreComponents) {
  MemoryFileSystem fs(kNow);
  fs.link("/a/b/c", "/elsewhere");
  // The ancestor "/a/b/c" has three components and is a link, so it counts.
  EXPECT_TRUE(fs.linkOnTheWay(ItemPath("/a/b/c/d")));
  EXPECT_FALSE(fs.linkOnTheWay(ItemPath("/a/b/c")));  // the path itself does not count

  // Links with one or two components are passed over, so neither "/a/b" nor "/x" counts, however
  // deep the path below them goes.
  MemoryFileSystem shallow(kNow);
  shallow.link("/a/b", "/elsewhere");
  shallow.link("/x", "/elsewhere");
  EXPECT_FALSE(shallow.linkOnTheWay(ItemPath("/a/b/c/d")));
  EXPECT_FALSE(shallow.linkOnTheWay(ItemPath("/a/b/c")));
  EXPECT_FALSE(shallow.linkOnTheWay(ItemPath("/x/y/z/w")));

  MemoryFileSystem deep(kNow);
  // Exactly three components, the shallowest depth at which a link is noticed.
  deep.link("/Users/me/Library", "/elsewhere");
  EXPECT_TRUE(deep.linkOnTheWay(ItemPath("/Users/me/Library/LaunchAgents/x.plist")));
}

// Holds a string and a boolean, so that the comparison with the binary form covers two value
// types.
constexpr const char* kXmlPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>Label</key><string>job</string><key>Keep</key><true/></dict></plist>
)";

// The same dictionary in the binary form.
const base::Bytes kBinaryPlist = {0x62, 0x70, 0x6c, 0x69, 0x73, 0x74, 0x30, 0x30, 0xd2, 0x01, 0x02,
                                  0x03, 0x04, 0x55, 0x4c, 0x61, 0x62, 0x65, 0x6c, 0x54, 0x4b, 0x65,
                                  0x65, 0x70, 0x53, 0x6a, 0x6f, 0x62, 0x09, 0x08, 0x0d, 0x13, 0x18,
                                  0x1c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1d};

// A range that runs past the end is cut short: offset 8 with limit 10 gives "89". An offset at or
// beyond the end gives empty bytes, which callers can tell from the nullopt of a folder or a
// missing file.
TEST(FileSystemTest, ReadRangeTakesBytesFromAnOffset) {
  MemoryFileSystem fs(kNow);
  fs.file("/f", "0123456789");
  fs.folder("/d");
  const std::vector<std::tuple<std::uint64_t, std::size_t, std::string>> cases{
      {0, 4, "0123"}, {3, 4, "3456"}, {8, 10, "89"}, {10, 5, ""}, {99, 5, ""}, {2, 0, ""}};
  for (const auto& [offset, limit, expected] : cases)
    EXPECT_EQ(fs.readRange(ItemPath("/f"), offset, limit), base::bytesOf(expected)) << offset;
  EXPECT_EQ(fs.readRange(ItemPath("/d"), 0, 4), std::nullopt);
  EXPECT_EQ(fs.readRange(ItemPath("/missing"), 0, 4), std::nullopt);
}

TEST(FileSystemTest, PlistReadsXmlAndBinaryDictionariesOnly) {
  MemoryFileSystem fs(kNow);
  fs.file("/x.plist", kXmlPlist);
  fs.file(ItemPath("/b.plist"), kBinaryPlist);
  fs.file("/array.plist", R"(<?xml version="1.0"?><plist version="1.0"><array/></plist>)");
  fs.file("/junk.plist", "not a plist");
  const std::string xml(kXmlPlist);
  // Half of a valid document: the beginning parses, but a partial dictionary must not be returned.
  fs.file("/cut.plist", xml.substr(0, xml.size() / 2));

  const auto fromXml = fs.plist(ItemPath("/x.plist"));
  ASSERT_TRUE(fromXml);
  EXPECT_EQ(*fromXml->at("Label").string(), "job");
  EXPECT_EQ(fromXml->at("Keep").boolean(), true);
  // Both encodings must give equal dictionaries, so callers needn't know which one a file uses.
  EXPECT_EQ(fs.plist(ItemPath("/b.plist")), fromXml);
  for (const char* path : {"/array.plist", "/junk.plist", "/cut.plist", "/missing"}) {
    EXPECT_EQ(fs.plist(ItemPath(path)), std::nullopt) << path;
  }
}

TEST(FileSystemTest, PlistParsesOnlyTheFirstFourMebibytes) {
  MemoryFileSystem fs(kNow);
  std::string body = R"(<?xml version="1.0"?><plist version="1.0"><dict><key>k</key><string>)";
  // The string alone fills the limit, so the closing tags lie beyond it. What is read is then an
  // unfinished document, and the result is nullopt although the whole file is valid.
  body += std::string(FileSystem::kPlistLimit, 'x');
  body += "</string></dict></plist>";
  fs.file("/big.plist", body);
  EXPECT_EQ(fs.plist(ItemPath("/big.plist")), std::nullopt);
}

TEST(FileSystemTest, JsonTakesObjectsAndArraysOnly) {
  MemoryFileSystem fs(kNow);
  fs.file("/o.json", R"({"a":1})");
  fs.file("/a.json", "[1,2]");
  // Valid JSON, but a bare number at the top level is refused just like broken text or a missing
  // file.
  fs.file("/s.json", "3");
  fs.file("/bad.json", "{");
  EXPECT_EQ((*fs.json(ItemPath("/o.json")))["a"], 1);
  EXPECT_EQ(fs.json(ItemPath("/a.json"))->size(), 2u);
  EXPECT_EQ(fs.json(ItemPath("/s.json")), std::nullopt);
  EXPECT_EQ(fs.json(ItemPath("/bad.json")), std::nullopt);
  EXPECT_EQ(fs.json(ItemPath("/none.json")), std::nullopt);
}

}  // namespace
}  // namespace rimvale
