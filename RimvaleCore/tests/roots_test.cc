/*
 * Checks how the set of base folders is derived from a home folder, a temporary folder and a list
 * of volumes, and how the fixed layout for fixtures hangs under one folder. The derived lists are
 * compared as plain strings, in order, because their order is part of the result. The later tests
 * take such a set through lowercasing, equality and hashing, and JSON. Decoding there ignores
 * unknown keys and tidies paths, but throws on a missing key or a wrong type.
 */
#include "RimvaleCore/files/roots.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace rimvale {
namespace {

using Texts = std::vector<std::string>;

// Turns paths into strings so that expected lists can be written as plain literals.
Texts texts(const std::vector<ItemPath>& paths) {
  Texts result;
  for (const auto& path : paths) result.push_back(path.string());
  return result;
}

TEST(RootsTest, LivePlaces) {
  // The home folder is given with a trailing slash, which must be gone from it and from each path
  // built on it.
  const Roots roots = Roots::live("/var/empty/", "/private/tmp", {});
  EXPECT_EQ(roots.home.string(), "/var/empty");
  EXPECT_EQ(roots.localLibrary.string(), "/Library");
  EXPECT_EQ(roots.system.string(), "/System");
  EXPECT_EQ(texts(roots.applications), (Texts{"/Applications", "/var/empty/Applications"}));
  EXPECT_EQ(texts(roots.systemApplications),
            (Texts{"/System/Applications", "/System/Cryptexes/App/System/Applications"}));
  EXPECT_EQ(roots.receipts.string(), "/var/db/receipts");
  EXPECT_EQ(texts(roots.binaries), (Texts{"/usr/local/bin", "/opt/homebrew/bin",
                                          "/var/empty/.local/bin", "/var/empty/bin"}));
  EXPECT_TRUE(roots.volumes.empty());
  EXPECT_EQ(roots.users.string(), "/Users");

  EXPECT_EQ(roots.library().string(), "/var/empty/Library");
  EXPECT_EQ(texts(roots.libraries()), (Texts{"/var/empty/Library", "/Library"}));
  EXPECT_EQ(roots.systemLibrary().string(), "/System/Library");
  EXPECT_EQ(roots.trash().string(), "/var/empty/.Trash");
}

TEST(RootsTest, TemporaryFolders) {
  // A last component of exactly T brings in its sibling C, with or without a trailing slash: /T
  // gives /T and /C. A lowercase t, a longer name such as TT, or the root itself gives just the
  // folder that was passed in.
  const struct {
    const char* given;
    Texts folders;
  } cases[] = {
      {"/var/folders/ab/cd/T/", {"/var/folders/ab/cd/T", "/var/folders/ab/cd/C"}},
      {"/var/folders/ab/cd/T", {"/var/folders/ab/cd/T", "/var/folders/ab/cd/C"}},
      {"/T", {"/T", "/C"}},
      {"/tmp", {"/tmp"}},
      {"/", {"/"}},
      {"/var/folders/ab/cd/t", {"/var/folders/ab/cd/t"}},
      {"/var/folders/ab/cd/TT", {"/var/folders/ab/cd/TT"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(texts(Roots::live("/Users/ann", c.given, {}).temporary), c.folders) << c.given;
  }
}

TEST(RootsTest, AllApplicationFoldersInOrder) {
  Roots roots = Roots::live("/Users/ann", "/tmp", {"/Volumes/Data/"});
  EXPECT_EQ(texts(roots.volumes), Texts{"/Volumes/Data"});
  // The ordinary application folders come first, then the system's, then an Applications folder on
  // each volume. The volume's trailing slash is already gone.
  EXPECT_EQ(texts(roots.allApplicationFolders()),
            (Texts{"/Applications", "/Users/ann/Applications", "/System/Applications",
                   "/System/Cryptexes/App/System/Applications", "/Volumes/Data/Applications"}));
  // The list is worked out from the fields at each call, so clearing the volumes takes it from
  // five folders to four.
  roots.volumes.clear();
  EXPECT_EQ(roots.allApplicationFolders().size(), 4u);
}

TEST(RootsTest, FixtureLayout) {
  const Roots roots = Roots::fixture(ItemPath("/mac"));
  EXPECT_EQ(roots.home.string(), "/mac/Users/fixture");
  EXPECT_EQ(roots.localLibrary.string(), "/mac/Library");
  EXPECT_EQ(roots.system.string(), "/mac/System");
  EXPECT_EQ(texts(roots.applications),
            (Texts{"/mac/Applications", "/mac/Users/fixture/Applications"}));
  EXPECT_EQ(texts(roots.systemApplications), Texts{"/mac/System/Applications"});
  EXPECT_EQ(roots.receipts.string(), "/mac/var/db/receipts");
  // The fixture lists its T and C folders as a pair too, as a live set does for a temporary folder
  // that ends in T.
  EXPECT_EQ(texts(roots.temporary),
            (Texts{"/mac/private/var/folders/zz/T", "/mac/private/var/folders/zz/C"}));
  EXPECT_EQ(texts(roots.binaries), Texts{"/mac/usr/local/bin"});
  EXPECT_EQ(texts(roots.volumes), Texts{"/mac/Volumes/Second"});
  EXPECT_EQ(roots.users.string(), "/mac/Users");
  // With the root as its base, the paths must not begin with a double slash.
  EXPECT_EQ(Roots::fixture(ItemPath("/")).home.string(), "/Users/fixture");
}

TEST(RootsTest, LowercasedKeepsOrderAndLength) {
  // The volume name has accented capitals, so lowercasing has to go beyond ASCII.
  const Roots roots = Roots::live("/Users/Ann", "/var/folders/X/T", {"/Volumes/ÉTÉ"});
  const Roots lower = roots.lowercased();
  EXPECT_EQ(lower.home.string(), "/users/ann");
  EXPECT_EQ(texts(lower.applications), (Texts{"/applications", "/users/ann/applications"}));
  // The C folder was added when the set was made from the capital T, so both folders are there to
  // be lowercased. Working from an already lowercase t would have given only one.
  EXPECT_EQ(texts(lower.temporary), (Texts{"/var/folders/x/t", "/var/folders/x/c"}));
  EXPECT_EQ(texts(lower.volumes), Texts{"/volumes/été"});
  EXPECT_EQ(lower.binaries.size(), roots.binaries.size());
  EXPECT_EQ(lower.users.string(), "/users");
  // Lowercasing a second time changes nothing.
  EXPECT_EQ(lower.lowercased(), lower);
}

TEST(RootsTest, EqualityAndHashCoverEveryField) {
  const Roots roots = Roots::live("/Users/ann", "/tmp", {});
  Roots other = roots;
  other.volumes.push_back(ItemPath("/Volumes/Data"));
  EXPECT_NE(other, roots);
  Roots reordered = roots;
  // The same folders in another order make a different set, as order matters for equality.
  std::swap(reordered.applications[0], reordered.applications[1]);
  EXPECT_NE(reordered, roots);
  // Four values go in and three remain: the last one is built separately but equals the first, so
  // it must also have the same hash to be recognised as a duplicate.
  std::unordered_set<Roots> set{roots, other, reordered, Roots::live("/Users/ann", "/tmp", {})};
  EXPECT_EQ(set.size(), 3u);
}

TEST(RootsTest, JsonHasTheTenKeysInOrder) {
  const Roots roots = Roots::fixture(ItemPath("/m"));
  const base::Json json = base::toJson(roots);
  Texts keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  // The keys come out in this order and not alphabetically, so the JSON type has to keep the order
  // in which they were inserted.
  EXPECT_EQ(keys, (Texts{"home", "localLibrary", "system", "applications", "systemApplications",
                         "receipts", "temporary", "binaries", "volumes", "users"}));
  EXPECT_EQ(json["home"], "/m/Users/fixture");
  EXPECT_EQ(json["binaries"], base::Json::array({"/m/usr/local/bin"}));
  EXPECT_EQ(base::fromJson<Roots>(json), roots);
}

TEST(RootsTest, StrictDecoding) {
  const base::Json good = base::toJson(Roots::live("/Users/ann", "/tmp", {}));

  base::Json unknownKey = good;
  unknownKey["extra"] = 1;
  EXPECT_EQ(base::fromJson<Roots>(unknownKey), base::fromJson<Roots>(good));

  base::Json restandardized = good;
  // Paths are put into standard form while decoding: the missing leading slash is added, the
  // double slash becomes one and the trailing slash goes, which makes /Users/ann.
  restandardized["home"] = "Users//ann/";
  restandardized["volumes"] = base::Json::array({"/Volumes/Data/"});
  const Roots decoded = base::fromJson<Roots>(restandardized);
  EXPECT_EQ(decoded.home.string(), "/Users/ann");
  EXPECT_EQ(texts(decoded.volumes), Texts{"/Volumes/Data"});

  // A missing key is an error even for a list. The volumes are empty in this set, yet their key
  // has to be there.
  for (const char* key : {"home", "volumes", "users"}) {
    base::Json missing = good;
    missing.erase(key);
    EXPECT_THROW(base::fromJson<Roots>(missing), base::DecodeError) << key;
  }
  // The cases are a list where one path belongs, one path where a list belongs, a list with a
  // number in it, and a null. Each replaces one key of a good object, so that key alone can cause
  // the error.
  const std::pair<const char*, base::Json> wrongTypes[] = {
      {"home", base::Json::array({"/Users/ann"})},
      {"applications", "/Applications"},
      {"temporary", base::Json::array({1})},
      {"receipts", nullptr},
  };
  for (const auto& [key, value] : wrongTypes) {
    base::Json wrong = good;
    wrong[key] = value;
    EXPECT_THROW(base::fromJson<Roots>(wrong), base::DecodeError) << key;
  }
  EXPECT_THROW(base::fromJson<Roots>(base::Json::array()), base::DecodeError);
}

}  // namespace
}  // namespace rimvale
