#include "TarvikCore/access/grant.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "TarvikCore/access/grant_coverage.h"
#include "TarvikCore/access/location_clients.h"
#include "base/plist.h"

namespace tarvik {
namespace {

Grant cameraGrant(GrantClient client) {
  return Grant{.kind = AccessKind::camera,
               .everyFile = false,
               .client = std::move(client),
               .answer = GrantAnswer::allowed,
               .setBy = GrantSetBy::settings,
               .changed = base::Date(10),
               .target = std::nullopt,
               .requirement = std::nullopt,
               .scope = GrantScope::thisAccount};
}

base::Bytes xmlBytes(const base::PlistValue& value) {
  const std::string xml = *base::xmlPlist(value);
  return base::Bytes(xml.begin(), xml.end());
}

TEST(Grant, SetByFollowsReasonAndAnswer) {
  EXPECT_EQ(grantSetBy(4, GrantAnswer::allowed), GrantSetBy::settings);
  EXPECT_EQ(grantSetBy(5, GrantAnswer::allowed), GrantSetBy::macOS);
  EXPECT_EQ(grantSetBy(5, GrantAnswer::notAllowed), GrantSetBy::reachedForFiles);
  EXPECT_EQ(grantSetBy(6, GrantAnswer::allowed), GrantSetBy::organisation);
  for (int reason : {7, 11, 12})
    EXPECT_EQ(grantSetBy(reason, GrantAnswer::allowed), GrantSetBy::macOS);
  for (int reason : {-1, 0, 2, 3, 8, 10, 13}) {
    EXPECT_EQ(grantSetBy(reason, GrantAnswer::allowed), GrantSetBy::notSaid) << reason;
  }
}

TEST(Grant, StoresOfKinds) {
  EXPECT_EQ(grantStoresOf(AccessKind::files),
            (std::vector<GrantStore>{GrantStore::macWide, GrantStore::account}));
  EXPECT_EQ(grantStoresOf(AccessKind::camera), std::vector<GrantStore>{GrantStore::account});
  EXPECT_EQ(grantStoresOf(AccessKind::location), std::vector<GrantStore>{GrantStore::location});
}

TEST(Grant, ClientsOfBothCasesDiffer) {
  const GrantClient id = GrantClient::bundleID("/Applications/A.app");
  const GrantClient path = GrantClient::path(rimvale::ItemPath("/Applications/A.app"));
  EXPECT_NE(id, path);
  EXPECT_EQ(id.text(), path.text());
  std::unordered_set<Grant> grants{cameraGrant(id), cameraGrant(path), cameraGrant(id)};
  EXPECT_EQ(grants.size(), 2u);
  Grant withRequirement = cameraGrant(id);
  withRequirement.requirement = base::Bytes{};
  EXPECT_NE(withRequirement, cameraGrant(id));
}

TEST(GrantCoverage, OnlyReadHasGrants) {
  const GrantCoverage refused = GrantCoverage::of(GrantCoverage::Case::refused);
  EXPECT_FALSE(refused.isRead());
  EXPECT_TRUE(refused.grants().empty());
  const GrantRead off = GrantRead::off(base::Date(5));
  EXPECT_EQ(off.coverage(GrantStore::location).state, GrantCoverage::Case::off);
}

TEST(LocationClients, ReadsUsableEntries) {
  base::PlistDictionary list{
      {"a", base::PlistDictionary{{"Authorized", true},
                                  {"BundleId", "com.example.a"},
                                  {"BundlePath", "/Applications/A.app"}}},
      {"b",
       base::PlistDictionary{
           {"Authorized", false}, {"BundleId", 7}, {"BundlePath", "/usr/libexec/b"}}},
      {"c", base::PlistDictionary{{"BundleId", "com.example.c"}}},
      {"d", base::PlistDictionary{{"Authorized", "true"}, {"BundleId", "com.example.d"}}},
      {"e", base::PlistDictionary{{"Authorized", true}, {"BundlePath", 3}}},
      {"f", "not a dictionary"},
  };
  const GrantCoverage coverage = readLocationClients(xmlBytes(list));
  ASSERT_TRUE(coverage.isRead());
  ASSERT_EQ(coverage.grants().size(), 2u);
  EXPECT_EQ(coverage.grants()[0].client, GrantClient::bundleID("com.example.a"));
  EXPECT_EQ(coverage.grants()[0].answer, GrantAnswer::allowed);
  EXPECT_EQ(coverage.grants()[1].client, GrantClient::path(rimvale::ItemPath("/usr/libexec/b")));
  EXPECT_EQ(coverage.grants()[1].answer, GrantAnswer::notAllowed);
  EXPECT_EQ(coverage.grants()[1].scope, GrantScope::everyAccount);
  EXPECT_FALSE(coverage.grants()[1].changed);
  EXPECT_TRUE(coverage.unreadable.empty());
}

TEST(LocationClients, LayoutsThatAreNotLists) {
  EXPECT_EQ(readLocationClients(xmlBytes(base::PlistArray{})).state,
            GrantCoverage::Case::unknownLayout);
  EXPECT_EQ(readLocationClients(base::Bytes{'{', '}'}).state, GrantCoverage::Case::unknownLayout);
  const GrantCoverage empty = readLocationClients(xmlBytes(base::PlistDictionary{}));
  EXPECT_TRUE(empty.isRead());
  EXPECT_TRUE(empty.grants().empty());
}

}  // namespace
}  // namespace tarvik
