/*
 * Pins down how paths are standardized, taken apart, compared and nested. Building a path tidies
 * its slashes but keeps the dot parts and the spelling of accents; dots go when resolvingDots is
 * called. Equality, order, hash and containment follow canonical equivalence instead of bytes, so
 * two paths can be equal while their strings differ. PathText has to agree with ItemPath on all
 * that both offer, because the two are compared with each other. The tests share no state and can
 * run in any order.
 */
#include "RimvaleCore/files/item_path.h"

#include <gtest/gtest.h>

#include <compare>
#include <unordered_set>

namespace rimvale {
namespace {

using Parts = std::vector<std::string>;

TEST(ItemPathTest, Standardizes) {
  // Relative text is taken as starting at the root, and empty text is the root itself. A tilde is
  // an ordinary name and is not expanded, and the decomposed accent is kept as typed.
  const struct {
    const char* text;
    const char* standard;
  } cases[] = {
      {"", "/"},
      {"/", "/"},
      {"///", "/"},
      {"///a//b///", "/a/b"},
      {"a/b", "/a/b"},
      {"/a/b", "/a/b"},
      {"/a/./b/../c", "/a/./b/../c"},
      {"~/x", "/~/x"},
      {"/Users/cafe\u0301//x/", "/Users/cafe\u0301/x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ItemPath(c.text).string(), c.standard) << c.text;
    // The second way to build a path must give the same text and also the same hash, or equal
    // paths could miss each other in a hashed container.
    const ItemPath taken = ItemPath::ofText(c.text);
    EXPECT_EQ(taken.string(), c.standard) << c.text;
    EXPECT_EQ(taken.hash(), ItemPath(c.text).hash()) << c.text;
  }
}

TEST(ItemPathTest, Appends) {
  const ItemPath a("/a");
  EXPECT_EQ(a.appending(""), a);
  EXPECT_EQ(ItemPath().appending("x").string(), "/x");
  EXPECT_EQ(a.appending("b/c").string(), "/a/b/c");
  // A leading slash in the appended text doesn't start again at the root.
  EXPECT_EQ(a.appending("/b").string(), "/a/b");
  EXPECT_EQ(a.appending("b//").string(), "/a/b");
  // Appending resolves nothing, so the result can point above its base. Code that depends on
  // staying below the base has to check hasDotParts or resolve first.
  EXPECT_EQ(a.appending("..").string(), "/a/..");
  EXPECT_TRUE(a.appending("..").hasDotParts());
  EXPECT_EQ(a.appending(Parts{"b", "c"}).string(), "/a/b/c");
  EXPECT_EQ(a.appending(Parts{}), a);
  EXPECT_EQ(ItemPath().appending(Parts{}).string(), "/");
  EXPECT_EQ(ItemPath().appending(Parts{"x", "y"}).string(), "/x/y");
  // Several components are appended as one by one: empty ones and those holding "/" too.
  EXPECT_EQ(a.appending(Parts{"b", "", "c/d", "..", "/e"}).string(), "/a/b/c/d/../e");
}

TEST(ItemPathTest, AppendedNamesKeepCanonicalEquivalence) {
  const ItemPath ascii("/Users");
  const ItemPath composed = ItemPath("/Users/caf\u00e9");
  // One base is plain ASCII, so the first accent arrives with the appended name; the other already
  // holds one. Equality has to work from both starts.
  for (const ItemPath& base : {ascii, composed}) {
    const ItemPath one = base.appending("caf\u00e9").appending("x");
    const ItemPath many = base.appending(Parts{"cafe\u0301", "x"});
    // The strings must differ here, or the two checks after it would prove nothing about
    // equivalence.
    EXPECT_NE(one.string(), many.string());
    EXPECT_EQ(one, many) << base;
    EXPECT_EQ(one.hash(), many.hash()) << base;
  }
}

TEST(ItemPathTest, NameParentComponentsAndDepth) {
  const ItemPath root;
  EXPECT_EQ(root.name(), "/");
  // The root is its own parent, so a walk upwards has to stop at isRoot: parent() never comes to
  // an end.
  EXPECT_EQ(root.parent(), root);
  EXPECT_TRUE(root.components().empty());
  EXPECT_EQ(root.depth(), 0u);
  EXPECT_TRUE(root.isRoot());

  EXPECT_EQ(ItemPath("/a").parent(), root);
  EXPECT_EQ(ItemPath("/a/b").parent().string(), "/a");
  EXPECT_EQ(ItemPath("/a/b.c").name(), "b.c");
  EXPECT_EQ(ItemPath("/a/b/c").components(), (Parts{"a", "b", "c"}));
  EXPECT_EQ(ItemPath("/a/b/c").depth(), 3u);
}

TEST(ItemPathTest, ContainmentAndRelativeComponents) {
  const ItemPath root, a("/a"), ab("/a/b"), abc("/a/b/c"), longer("/ab");
  EXPECT_TRUE(ab.isInside(a));
  EXPECT_TRUE(ab.isInside(root));
  // isInside is strict: a folder is not inside itself, and not even the root is. isSameOrInside is
  // the form that includes the folder.
  EXPECT_FALSE(a.isInside(a));
  EXPECT_FALSE(root.isInside(root));
  // /ab begins with the text /a, but containment goes by whole parts.
  EXPECT_FALSE(longer.isInside(a));
  EXPECT_TRUE(a.isSameOrInside(a));
  EXPECT_FALSE(a.isSameOrInside(ab));

  // Inside a folder given as a base and components: the same answer as the built folder's.
  for (const ItemPath& path : {root, a, ab, abc, longer, ItemPath("/a/bc/d"), ItemPath("/a/b/cd")})
    for (const ItemPath& base : {root, a, ab})
      for (const Parts& below : {Parts{}, Parts{"b"}, Parts{"a"}, Parts{"b", "c"}, Parts{"c"}})
        EXPECT_EQ(path.isInside(base, below), path.isInside(base.appending(below)))
            << path.string() << " in " << base.string() << " + " << below.size();

  EXPECT_EQ(abc.relative(a), (Parts{"b", "c"}));
  EXPECT_EQ(abc.relative(root), (Parts{"a", "b", "c"}));
  // The folder itself gives no value, not an empty list, so callers can't tell it from a path that
  // lies elsewhere.
  EXPECT_EQ(a.relative(a), std::nullopt);
  EXPECT_EQ(longer.relative(a), std::nullopt);
}

// Containment agrees with equality: a folder holds a path however either spells its accented
// letters, composed or decomposed, and holds nothing that merely shares its letters.
TEST(ItemPathTest, ContainmentFollowsCanonicalEquivalence) {
  const ItemPath composed("/Users/jos\u00e9"), decomposed("/Users/jose\u0301");
  // The Kelvin sign is canonically equal to the plain letter K, so here even an ASCII path has a
  // spelling that isn't ASCII.
  const ItemPath plain("/Users/jose"), kelvin("/\u212a");
  for (const ItemPath& home : {composed, decomposed}) {
    for (const char* text :
         {"/Users/jos\u00e9/Library/x.plist", "/Users/jose\u0301/Library/x.plist"}) {
      const ItemPath file(text);
      EXPECT_TRUE(file.isInside(home)) << text << " in " << home;
      EXPECT_TRUE(file.isInside(ItemPath("/Users"), {home.name()})) << text << " in " << home;
      EXPECT_TRUE(file.isInside(home, {"Library"})) << text << " in " << home;
      EXPECT_TRUE(file.isSameOrInside(home)) << text << " in " << home;
      // In UTF-8 the name takes five bytes composed and six decomposed. Cutting the file's text at
      // the length of the folder's would go wrong when the spellings differ, so the parts must be
      // found by name.
      EXPECT_EQ(file.relative(home), (Parts{"Library", "x.plist"})) << text << " in " << home;
      EXPECT_FALSE(file.isInside(plain)) << text;
      EXPECT_FALSE(ItemPath("/Users/jose/Library/x.plist").isInside(home)) << home;
    }
    EXPECT_FALSE(home.isInside(home == composed ? decomposed : composed));
  }
  // A sign whose canonical form is a plain letter holds what that letter holds, and the reverse.
  EXPECT_TRUE(ItemPath("/K/x").isInside(kelvin));
  EXPECT_TRUE(ItemPath("/\u212a/x").isInside(ItemPath("/K")));
}

TEST(ItemPathTest, DotPartsAndTheirResolution) {
  for (const char* text : {"/a/.", "/a/..", "/a/../b", "/./a"}) {
    EXPECT_TRUE(ItemPath(text).hasDotParts()) << text;
  }
  // Just a part that is exactly one or two dots counts. Names that begin or end with a dot, or
  // consist of three, are ordinary and survive resolution unchanged.
  for (const char* text : {"/a/.hidden", "/a/...", "/a/b.c", "/a/..b", "/a/b.", "/"}) {
    EXPECT_FALSE(ItemPath(text).hasDotParts()) << text;
    EXPECT_EQ(ItemPath(text).resolvingDots().string(), text);
  }
  // Two dots remove the part before them, and at the root they remove nothing: in /a/../../b the
  // first pair drops a, the second finds nothing left, and /b remains.
  const struct {
    const char* text;
    const char* resolved;
  } cases[] = {
      {"/Users/someone/x/../y", "/Users/someone/y"},
      {"/a/./b", "/a/b"},
      {"/a/b/..", "/a"},
      {"/..", "/"},
      {"/a/../..", "/"},
      {"/a/../../b", "/b"},
      {"/../a", "/a"},
      {"/a/./b/../c", "/a/c"},
  };
  for (const auto& c : cases) EXPECT_EQ(ItemPath(c.text).resolvingDots().string(), c.resolved);
}

TEST(ItemPathTest, EqualityAndHashingByCanonicalEquivalence) {
  const ItemPath composed("/Users/caf\u00e9");
  const ItemPath decomposed("/Users/cafe\u0301");
  EXPECT_NE(composed.string(), decomposed.string());
  EXPECT_EQ(composed, decomposed);
  EXPECT_EQ(composed.hash(), decomposed.hash());
  // The set compares two paths if their hashes lead it to, so a single entry needs equal hashes as
  // well as equality.
  std::unordered_set<ItemPath> set{composed, decomposed};
  EXPECT_EQ(set.size(), 1u);

  EXPECT_NE(ItemPath("/a"), ItemPath("/A"));
  EXPECT_LT(ItemPath("/a/b"), ItemPath("/a/c"));
  // Letter case counts, and upper-case letters sort before lower-case ones, as in ASCII.
  EXPECT_LT(ItemPath("/Z"), ItemPath("/a"));
  // Ordered by the composed text: U+00E9 sorts after "f" whether or not it is decomposed.
  EXPECT_LT(ItemPath("/Users/caff"), decomposed);
  // Neither is less, which agrees with their being equal; a sorted container would otherwise hold
  // both.
  EXPECT_FALSE(decomposed < composed || composed < decomposed);
}

TEST(ItemPathTest, APathTextEqualsOrdersAndHashesAsItsPath) {
  // U+212A KELVIN SIGN composes to the ASCII "K"; a decomposed "e\u0301" orders as the composed
  // U+00E9, after "caff".
  const struct {
    // The path side becomes an ItemPath and the text side a PathText. A path sorts before those
    // beneath it, so /a/b is less than /a/b/c.
    const char* path;
    const char* text;
    std::strong_ordering order;
  } cases[] = {
      {"/a/b", "/a/b", std::strong_ordering::equal},
      {"/a/b", "/a/c", std::strong_ordering::less},
      {"/a/b", "/a/b/c", std::strong_ordering::less},
      {"/", "/", std::strong_ordering::equal},
      {"/d/caf\u00e9", "/d/cafe\u0301", std::strong_ordering::equal},
      {"/d/cafe\u0301", "/d/caf\u00e9", std::strong_ordering::equal},
      {"/d/caf\u00e9", "/d/cafe", std::strong_ordering::greater},
      {"/d/caff", "/d/cafe\u0301", std::strong_ordering::less},
      {"/d/caf\u00e9/x", "/d/cafe\u0301/x", std::strong_ordering::equal},
      {"/\u212A", "/K", std::strong_ordering::equal},
      {"/K", "/\u212A", std::strong_ordering::equal},
      {"/K", "/k", std::strong_ordering::less},
  };
  for (const auto& c : cases) {
    const ItemPath path(c.path);
    const PathText text(c.text);
    const bool equal = c.order == std::strong_ordering::equal;
    EXPECT_EQ(path <=> ItemPath(c.text), c.order) << c.path << " " << c.text;
    EXPECT_EQ(path <=> text, c.order) << c.path << " " << c.text;
    EXPECT_EQ(path == text, equal) << c.path << " " << c.text;
    EXPECT_EQ(PathText(path) == text, equal) << c.path << " " << c.text;
    // Equal hashes across the two types are what would let a PathText find an ItemPath in a hashed
    // table.
    EXPECT_EQ(text.hash(), ItemPath(c.text).hash()) << c.text;
    EXPECT_EQ(PathText(path).hash(), path.hash()) << c.path;
    // The parent is checked as text too, since equality alone would accept another spelling of the
    // accent.
    EXPECT_EQ(PathText(c.path).parent().string(), path.parent().string()) << c.path;
    EXPECT_EQ(PathText(c.path).parent().hash(), path.parent().hash()) << c.path;
  }
}

TEST(ItemPathTest, LowercasedAndUrl) {
  EXPECT_EQ(ItemPath("/Users/Me/App.app").lowercased().string(), "/users/me/app.app");
  // Lowercasing reaches beyond ASCII.
  EXPECT_EQ(ItemPath("/\u00c9T\u00c9").lowercased().string(), "/\u00e9t\u00e9");
  // The percent sign is escaped too, as %25, so that a name holding one isn't decoded into
  // something else; slashes stay.
  EXPECT_EQ(ItemPath("/a b/c%d").url(), "file:///a%20b/c%25d");
}

TEST(ItemPathTest, JsonStandardizesAndRefusesNonStrings) {
  EXPECT_EQ(base::fromJson<ItemPath>(base::Json("a//b/")).string(), "/a/b");
  EXPECT_EQ(base::toJson(ItemPath("/a/b")), base::Json("/a/b"));
  // A number or null throws. Read as empty text, it would become the root path.
  EXPECT_THROW(base::fromJson<ItemPath>(base::Json(3)), base::DecodeError);
  EXPECT_THROW(base::fromJson<ItemPath>(base::Json(nullptr)), base::DecodeError);
}

TEST(ItemPathTest, SlashHelpers) {
  // The second argument is a count to start from: 2 plus the two slashes of /a/b makes 4.
  EXPECT_EQ(countSlashes("/a/b", 2), 4u);
  EXPECT_TRUE(containsNoSlash("ab"));
  EXPECT_FALSE(containsNoSlash("a/b"));
}

}  // namespace
}  // namespace rimvale
