// Decoding keyed archives of plain values, and refusing everything else.

#include "RimvaleCore/apps/keyed_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RimvaleCore/writers/archive_writers.h"

namespace rimvale {
namespace {

using base::PlistArray;
using base::PlistDictionary;
using base::PlistValue;

// A reference to another object, written as the one-entry dictionary that stands for a UID. The
// index counts from 0 within $objects, where object 0 is "$null", so the first object a test lists
// is uid(1).
PlistValue uid(std::size_t index) { return PlistDictionary{{"CF$UID", index}}; }

// The chain in $classes names just the class and NSObject, even for a mutable class whose real
// parent is the immutable one. The mutable forms below decode all the same, so the decoder does
// not need that parent to be listed.
PlistValue classNamed(const std::string& name) {
  return PlistDictionary{{"$classname", name}, {"$classes", PlistArray{name, "NSObject"}}};
}

// An archive of hand-made objects whose root is object 1.
base::Bytes archiveOf(PlistArray objects) {
  // Shifts the caller's list by one: the first object listed, the root, becomes object 1 and the
  // second object 2. The indexes written in the tests count that way.
  objects.insert(objects.begin(), "$null");
  return base::binaryPlist(PlistDictionary{{"$archiver", "NSKeyedArchiver"},
                                           {"$version", 100000},
                                           {"$top", PlistDictionary{{"root", uid(1)}}},
                                           {"$objects", std::move(objects)}})
      .value();
}

// Mixes bytes that are not text, integers, a boolean, a real, non-ASCII text, nested containers
// and an empty array, so that one round trip covers them. It is a plain property list and no
// archive by itself, which the last malformed case relies on.
const PlistDictionary kSample{
    {"items", PlistArray{PlistDictionary{{"Bookmark", base::bytesOf("book\x01\x02")},
                                         {"visibility", 0},
                                         {"flag", true},
                                         {"weight", 0.5}},
                         "text"}},
    {"properties", PlistDictionary{{"maxItemCount", 10}, {"name", "Caf\u00e9"}}},
    {"empty", PlistArray{}}};

TEST(KeyedArchiveTest, DecodesPlainValues) {
  EXPECT_EQ(KeyedArchive::decode(writers::keyedArchive(kSample)), PlistValue(kSample));
  // The same archive as an XML property list.
  const auto xml = base::xmlPlist(writers::keyedArchivePlist(kSample));
  ASSERT_TRUE(xml.has_value());
  // The decoder finds out by itself which format it was given. XML has no type for a UID, so here
  // the references arrive as CF$UID dictionaries.
  EXPECT_EQ(KeyedArchive::decode(base::bytesOf(*xml)), PlistValue(kSample));
}

TEST(KeyedArchiveTest, MutableFormsAndUUIDs) {
  base::Bytes uuid{0x5A, 0x0E, 0x3D, 0x1C, 0x9B, 0x7F, 0x4C, 0x2E,
                   0x8D, 0x6A, 0x1F, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F};
  // Keys and values pair up by position: keys 3, 4 and 5 go with values 6, 8 and 10, and the class
  // of each value follows it at 7, 9 and 11. An object inserted in the middle shifts the numbers
  // of those after it.
  const auto bytes = archiveOf({
      PlistDictionary{{"NS.keys", PlistArray{uid(3), uid(4), uid(5)}},
                      {"NS.objects", PlistArray{uid(6), uid(8), uid(10)}},
                      {"$class", uid(2)}},
      classNamed("NSMutableDictionary"),
      "text",
      "data",
      "uuid",
      PlistDictionary{{"NS.string", "changing"}, {"$class", uid(7)}},
      classNamed("NSMutableString"),
      PlistDictionary{{"NS.data", base::bytesOf("raw")}, {"$class", uid(9)}},
      classNamed("NSMutableData"),
      PlistDictionary{{"NS.uuidbytes", uuid}, {"$class", uid(11)}},
      classNamed("NSUUID"),
  });
  // Mutable classes give the same plain values as the immutable ones. The UUID turns into text, in
  // upper-case hex split after 4, 6, 8 and 10 bytes, so 5A 0E 3D 1C becomes the leading 5A0E3D1C.
  EXPECT_EQ(KeyedArchive::decode(bytes),
            PlistValue(PlistDictionary{{"text", "changing"},
                                       {"data", base::bytesOf("raw")},
                                       {"uuid", "5A0E3D1C-9B7F-4C2E-8D6A-1F2B3C4D5E6F"}}));
}

TEST(KeyedArchiveTest, RefusesClassesOutsideTheList) {
  const PlistDictionary plist = writers::keyedArchivePlist(kSample);
  // The lower-case name at the end shows that class names are compared with their case.
  for (const char* name : {"NSDate", "NSSet", "NSURL", "SFLListItem", "nsdictionary"}) {
    // The array holding the items becomes an object of another class; so does the root.
    for (const char* replaced : {"NSArray", "NSDictionary"}) {
      // A fresh copy for each round, so that one replacement does not carry over into the next.
      PlistArray objects = *plist.at("$objects").array();
      for (auto& object : objects) {
        // Null for objects that are no dictionary, such as "$null" and texts, so it is tested
        // before use. Having $classname tells a class description from an instance, which has
        // $class instead. Were no description to match, the archive would stay good, decode, and
        // fail the expectation below.
        const auto* fields = object.dictionary();
        if (fields && fields->contains("$classname") &&
            *fields->at("$classname").string() == replaced)
          object = classNamed(name);
      }
      PlistDictionary changed = plist;
      changed.insert_or_assign("$objects", objects);
      EXPECT_EQ(KeyedArchive::decode(base::binaryPlist(changed).value()), std::nullopt)
          << name << " for " << replaced;
    }
  }
  // A date stored as it is, not as an object, is no allowed value either.
  EXPECT_EQ(KeyedArchive::decode(
                archiveOf({PlistDictionary{{"NS.objects", PlistArray{uid(3)}}, {"$class", uid(2)}},
                           classNamed("NSArray"), base::Date(5)})),
            std::nullopt);
}

TEST(KeyedArchiveTest, RefusesMalformedArchives) {
  const PlistValue arrayClass = classNamed("NSArray");
  const auto arrayOf = [&](PlistArray references) {
    return archiveOf({PlistDictionary{{"NS.objects", std::move(references)}, {"$class", uid(2)}},
                      arrayClass, "x"});
  };
  // The control case: with a good reference this layout decodes, so the refusals that follow come
  // from the reference alone. Object 1 is the array, 2 its class and 3 the text.
  EXPECT_EQ(KeyedArchive::decode(arrayOf({uid(3)})), PlistValue(PlistArray{"x"}));
  EXPECT_EQ(KeyedArchive::decode(arrayOf({uid(9)})), std::nullopt);  // past the objects
  EXPECT_EQ(KeyedArchive::decode(arrayOf({uid(0)})), std::nullopt);  // $null
  EXPECT_EQ(KeyedArchive::decode(arrayOf({uid(1)})), std::nullopt);  // holds itself
  EXPECT_EQ(KeyedArchive::decode(arrayOf({"x"})), std::nullopt);     // not a reference
  EXPECT_EQ(KeyedArchive::decode(arrayOf({uid(2)})), std::nullopt);  // a class description

  const PlistValue dictionaryClass = classNamed("NSDictionary");
  const auto dictionaryOf = [&](PlistArray keys, PlistArray values) {
    return archiveOf(
        {PlistDictionary{
             {"NS.keys", std::move(keys)}, {"NS.objects", std::move(values)}, {"$class", uid(2)}},
         dictionaryClass, "key", 7});
  };
  // Object 3 is the text and object 4 the number. Swapping them in the next case makes the number
  // the key.
  EXPECT_EQ(KeyedArchive::decode(dictionaryOf({uid(3)}, {uid(4)})),
            PlistValue(PlistDictionary{{"key", 7}}));
  EXPECT_EQ(KeyedArchive::decode(dictionaryOf({uid(4)}, {uid(3)})), std::nullopt);  // number key
  // One key and no value: the two lists must be equally long.
  EXPECT_EQ(KeyedArchive::decode(dictionaryOf({uid(3)}, {})), std::nullopt);

  const PlistDictionary good = writers::keyedArchivePlist(kSample);
  // $version is not among the required keys; chain() below leaves it out and its archives still
  // decode.
  for (const char* key : {"$archiver", "$top", "$objects"}) {
    PlistDictionary broken = good;
    broken.erase(key);
    EXPECT_EQ(KeyedArchive::decode(base::binaryPlist(broken).value()), std::nullopt) << key;
  }
  PlistDictionary otherArchiver = good;
  otherArchiver.insert_or_assign("$archiver", "NSArchiver");
  EXPECT_EQ(KeyedArchive::decode(base::binaryPlist(otherArchiver).value()), std::nullopt);
  // The right first bytes are not enough when no property list follows them.
  EXPECT_EQ(KeyedArchive::decode(base::bytesOf("bplist00 not really")), std::nullopt);
  // A well-formed property list that has none of the archive's own keys.
  EXPECT_EQ(KeyedArchive::decode(base::binaryPlist(kSample).value()), std::nullopt);
}

// A chain of `levels` arrays, each holding the one below it `width` times.
base::Bytes chain(std::size_t levels, std::size_t width) {
  PlistArray objects{classNamed("NSArray")};  // object 1 is the class; the root comes last
  objects.push_back("leaf");
  for (std::size_t level = 0; level < levels; ++level) {
    const std::size_t below = objects.size();  // the index of the object before, with $null
    // All `width` references name the same object, so the archive grows by one object a level
    // while the decoded tree multiplies by `width`.
    objects.push_back(
        PlistDictionary{{"NS.objects", PlistArray(width, uid(below))}, {"$class", uid(1)}});
  }
  objects.insert(objects.begin(), "$null");
  // With $null at 0, the class at 1 and the leaf at 2, the arrays take 3 to levels + 2, and the
  // last one is the root. The size has to be read before the list is moved away below.
  const std::size_t root = objects.size() - 1;
  return base::binaryPlist(PlistDictionary{{"$archiver", "NSKeyedArchiver"},
                                           {"$top", PlistDictionary{{"root", uid(root)}}},
                                           {"$objects", std::move(objects)}})
      .value();
}

TEST(KeyedArchiveTest, BoundsDepthAndExpansion) {
  EXPECT_TRUE(KeyedArchive::decode(chain(base::kPlistMaxDepth, 1)).has_value());
  EXPECT_EQ(KeyedArchive::decode(chain(base::kPlistMaxDepth + 1, 1)), std::nullopt);
  // A tree of 2^13 - 1 values fits in that many; 2^40 do not, however few objects name them.
  constexpr std::size_t kMost = (1 << 13) - 1;
  // Twelve levels of two give 1 + 2 + 4 + ... + 4096 = 8191 values, leaves included, which is
  // exactly kMost. A thirteenth level makes 16383.
  EXPECT_TRUE(KeyedArchive::decode(chain(12, 2), kMost).has_value());
  EXPECT_EQ(KeyedArchive::decode(chain(13, 2), kMost), std::nullopt);
  // Just 43 objects, yet about 2^41 values. The count has to stop the decoding on its way, since a
  // check after expanding everything would come far too late.
  EXPECT_EQ(KeyedArchive::decode(chain(40, 2), kMost), std::nullopt);
}

TEST(KeyedArchiveTest, BoundsTheBytesOfSharedTextsAndData) {
  // One data object named by many references: a small archive that would expand to 117 MiB.
  const auto shared = [](std::size_t references, std::size_t dataBytes) {
    return archiveOf(
        {PlistDictionary{{"NS.objects", PlistArray(references, uid(3))}, {"$class", uid(2)}},
         classNamed("NSArray"), base::Bytes(dataBytes, 'x')});
  };
  const auto fits = KeyedArchive::decode(shared(64, 60'000));
  ASSERT_TRUE(fits.has_value());
  EXPECT_EQ(fits->array()->size(), 64u);
  // 2048 times 60,000 bytes is 122,880,000. The 2049 values are fewer than the 2844 that
  // withUUIDs(1820) decodes under the same default limit, so it is the bytes that get this one
  // refused.
  const base::Bytes bomb = shared(2048, 60'000);
  EXPECT_LT(bomb.size(), 64u * 1024);
  EXPECT_FALSE(KeyedArchive::decode(bomb).has_value());

  // A UUID counts as the 36 bytes of its text: 1820 of them fill what 1023 blocks of 64 KiB
  // leave of the budget, and one more is too many.
  const auto withUUIDs = [](std::size_t uuids) {
    // Object 3 is the 64 KiB block, object 4 the UUID and object 5 the UUID's class.
    PlistArray references(1023, uid(3));
    references.insert(references.end(), uuids, uid(4));
    return archiveOf({PlistDictionary{{"NS.objects", references}, {"$class", uid(2)}},
                      classNamed("NSArray"), base::Bytes(64 * 1024, 'x'),
                      PlistDictionary{{"NS.uuidbytes", base::Bytes(16, 0xAB)}, {"$class", uid(5)}},
                      classNamed("NSUUID")});
  };
  // 1023 × 65,536 + 1820 × 36 = 67,108,848 bytes, 16 short of 64 MiB; one more UUID goes 20 over.
  // Counting a UUID as its 16 raw bytes would let both archives through.
  EXPECT_TRUE(KeyedArchive::decode(withUUIDs(1820)).has_value());
  EXPECT_FALSE(KeyedArchive::decode(withUUIDs(1821)).has_value());
}

}  // namespace
}  // namespace rimvale
