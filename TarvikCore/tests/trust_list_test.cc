// Trusted items and their JSON form, pin states, and the sealed trusted list.

#include "TarvikCore/trust/trust_list.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "TarvikCore/tests/leaving_paths.h"
#include "TarvikCore/tests/startup_item_maker.h"
#include "TarvikCore/trust/pin_state.h"
#include "TarvikCore/trust/trust.h"
#include "base/base64.h"
#include "base/hmac.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Refusal = TrustList::Refusal;

// A TrustList is sealed into an envelope of base64 text and a keyed code, then opened again, and
// the tests check what comes back: the list, or the Refusal that says why not. The helpers build
// keys, trusted items and hand-made envelopes, so one part can be wrong while the rest holds.
// Later tests work on the open list: pruning what has been gone too long, finding by id, and
// moving trust from a former id to the item's own. Those steps return a new list and leave the old
// one as it was.
TrustKey keyOf(std::uint8_t byte) { return *TrustKey::fromBytes(base::Bytes(32, byte)); }

// No goneSince means the item was present when last looked for. The other values are fixed, so two
// items built with the same arguments are equal.
TrustedItem trusted(std::string id, std::optional<base::Date> goneSince = std::nullopt) {
  return TrustedItem{.id = std::move(id),
                     .name = "sync",
                     .trusted = base::Date(1.5),
                     .level = Level::plainScript,
                     .reasons = {Reason::Kind::noOwner, Reason::Kind::madeHere},
                     .files = {PinnedFile{.path = ItemPath("/Users/u/bin/sync.sh"),
                                          .role = PinFile::Role::script,
                                          .bytes = 5,
                                          .sha256 = std::string(64, 'a')}},
                     .movedFromIgnore = false,
                     .goneSince = goneSince};
}

base::Bytes bytes(std::string_view text) { return base::bytesOf(text); }

// The default key is the one envelope seals with, so a refusal comes from the text and not from a
// mismatch of keys.
std::variant<TrustList, Refusal> opened(std::string_view text, std::uint8_t key = 0) {
  return TrustList::open(bytes(text), keyOf(key));
}

// An envelope of `inner` sealed under the zero key, with `mac` when given.
std::string envelope(std::string_view inner, std::optional<std::string> mac = std::nullopt) {
  // The code is computed over the raw inner bytes, not over their base64 text. A given mac is used
  // as it stands, which lets a test pair good bytes with a bad code.
  const std::string code =
      mac.value_or(base::base64(base::hmacSha256(keyOf(0).bytes(), bytes(inner))));
  return R"({"list":")" + base::base64(bytes(inner)) + R"(","mac":")" + code + R"("})";
}

TEST(TrustedItemTest, JsonFormIsStrictAboutRequiredKeys) {
  const TrustedItem item = trusted("/Users/u/Library/LaunchAgents/me.sync.plist");
  const base::Json json = base::toJson(item);
  // Seven keys are the required ones; goneSince and interpreterSigner are unset here and are left
  // out of the text.
  EXPECT_EQ(json.size(), 7u);
  EXPECT_EQ(base::fromJson<TrustedItem>(json), item);

  base::Json extra = json;
  // A null reads like an absent key for the optional fields, and a key that is not known is
  // ignored, so neither changes the item.
  extra["goneSince"] = nullptr;
  extra["interpreterSigner"] = nullptr;
  extra["other"] = 1;
  EXPECT_EQ(base::fromJson<TrustedItem>(extra), item);

  base::Json missing = json;
  // A required key has no default: a missing one throws and is not taken as false.
  missing.erase("movedFromIgnore");
  EXPECT_THROW(base::fromJson<TrustedItem>(missing), base::DecodeError);

  base::Json role = json;
  // Role names must match exactly, capitals included.
  role["files"][0]["role"] = "Script";
  EXPECT_THROW(base::fromJson<TrustedItem>(role), base::DecodeError);

  base::Json pathOnly = json;
  pathOnly["files"][0]["byPathOnly"] = false;
  EXPECT_EQ(base::fromJson<TrustedItem>(pathOnly).files[0].byPathOnly, false);

  std::unordered_set<TrustedItem> set{item, item};
  EXPECT_EQ(set.size(), 1u);
}

TEST(PinStateTest, ChangesDifferByFileAndTime) {
  const ItemPath file("/a/b");
  // The time is part of the state, and an unknown time is not equal to a known one.
  EXPECT_NE(PinState::changed(file, base::Date(5)), PinState::changed(file, std::nullopt));
  EXPECT_EQ(PinState::changed(file, base::Date(5)), PinState::changed(file, base::Date(5)));
  EXPECT_EQ(PinState::gone(), PinState::gone());
  EXPECT_NE(PinState::gone(), PinState::unchanged());
}

TEST(TrustListTest, TheEmptyListSealsToTheKnownAnswer) {
  const auto sealed = TrustList{}.sealed(keyOf(0));
  ASSERT_TRUE(sealed.has_value());
  // The full text is pinned. A change to key order, spacing or the way the code is made would
  // still open what it sealed itself, but lists sealed earlier would be refused.
  EXPECT_EQ(base::rawText(*sealed),
            R"({"list":"eyJpdGVtcyI6W119","mac":"M+y0OJgaq24PuKW49Zg3sUoXNUVFn97Npfrp6+Ndm5Y="})");
  EXPECT_EQ(std::get<TrustList>(TrustList::open(*sealed, keyOf(0))), TrustList{});
}

TEST(TrustListTest, TheSealedBytesAreTheListWithSortedKeys) {
  TrustList list{.items = {trusted("/L/a.plist", base::Date(2))}};
  // The optional fields are filled in so that their places in the sorted text are checked too.
  list.items[0].interpreterSigner = "Software Signing";
  list.items[0].files[0].link = ItemPath("/Users/u/bin/link");
  const auto sealed = list.sealed(keyOf(1));
  ASSERT_TRUE(sealed.has_value());
  const auto json = base::parseJson(base::rawText(*sealed));
  ASSERT_TRUE(json.has_value());
  // Keys are sorted at each level, so goneSince comes before id and bytes before link. Reasons
  // keep the order they were given in, and the level is written as the number 2. Sorting makes
  // equal lists give equal bytes, and so the same code.
  EXPECT_EQ(
      base::rawText(*base::fromBase64((*json)["list"].get<std::string>())),
      R"({"items":[{"files":[{"bytes":5,"link":"/Users/u/bin/link","path":"/Users/u/bin/sync.sh",)"
      R"("role":"script","sha256":")" +
          std::string(64, 'a') +
          R"("}],"goneSince":2.0,"id":"/L/a.plist","interpreterSigner":"Software Signing",)"
          R"("level":2,"movedFromIgnore":false,"name":"sync","reasons":["noOwner","madeHere"],)"
          R"("trusted":1.5}]})");

  EXPECT_EQ(std::get<TrustList>(TrustList::open(*sealed, keyOf(1))), list);
  // A wrong key can't be told from altered bytes, so both give Refusal::changed.
  EXPECT_EQ(std::get<Refusal>(TrustList::open(*sealed, keyOf(2))), Refusal::changed);
}

TEST(TrustListTest, OpeningRefusesWhatIsNotASealedList) {
  const std::string inner = R"({"items":[]})";
  std::string flipped = inner;
  // Index 2 is the "i" of "items", after the brace and the quote. The text remains valid JSON, so
  // only the code can show the difference.
  flipped[2] = 'j';
  // A bare list with no envelope is unsigned_, while text that is neither list nor envelope is
  // unreadable. A mac that is not base64 or has the wrong length counts as changed. When the list
  // part itself is not base64 the answer is unreadable, whatever its mac.
  const std::vector<std::pair<std::string, Refusal>> cases{
      {R"({"items":[]})", Refusal::unsigned_},
      {"", Refusal::unreadable},
      {"xyz", Refusal::unreadable},
      {R"({"a":1})", Refusal::unreadable},
      {envelope(inner, "not base64!"), Refusal::changed},
      {envelope(inner, base::base64(base::Bytes(16, 0))), Refusal::changed},
      // The code of the true bytes, carried with bytes that differ in one byte.
      {R"({"list":")" + base::base64(bytes(flipped)) + R"(","mac":")" +
           base::base64(base::hmacSha256(keyOf(0).bytes(), bytes(inner))) + R"("})",
       Refusal::changed},
      // A true code over bytes that are no list: an item without "id".
      {envelope(R"({"items":[{"name":"x"}]})"), Refusal::unreadable},
      {R"({"list":"e30*","mac":"AAAA"})", Refusal::unreadable},
  };
  for (const auto& [text, refusal] : cases) {
    const auto result = opened(text);
    ASSERT_TRUE(std::holds_alternative<Refusal>(result)) << text;
    EXPECT_EQ(std::get<Refusal>(result), refusal) << text;
  }
  // The same inner text with its true code opens, so the refusals above come from the part each
  // case altered.
  EXPECT_EQ(std::get<TrustList>(opened(envelope(inner))), TrustList{});
}

TEST(TrustListTest, ItemsWhosePathsLeaveTheMacAreSetAsideAlone) {
  const TrustedItem good = trusted("/Users/u/Library/LaunchAgents/me.sync.plist");
  for (const std::string_view path : testing::kPathsLeavingTheMac) {
    // The id itself, a pinned file's path and the link it is named through.
    base::Json byID = base::toJson(trusted(std::string(path)));
    base::Json byFile = base::toJson(trusted("/L/file.plist"));
    byFile["files"][0]["path"] = path;
    base::Json byLink = base::toJson(trusted("/L/link.plist"));
    byLink["files"][0]["link"] = path;
    // The good item stands second, between bad ones, so dropping an item must neither stop the
    // reading nor shift the others. The envelope is sealed correctly, so the paths alone decide.
    const base::Json list = {{"items", {byID, base::toJson(good), byFile, byLink}}};
    std::vector<std::string> setAside;
    const auto result =
        TrustList::open(bytes(envelope(base::sortedCompactJson(list))), keyOf(0), &setAside);
    ASSERT_TRUE(std::holds_alternative<TrustList>(result)) << path;
    EXPECT_EQ(std::get<TrustList>(result), TrustList{.items = {good}}) << path;
    // What is reported is the id of each dropped item, in list order. For a bad file path or link
    // that is the item's own id, "/L/file.plist" or "/L/link.plist", not the path at fault.
    EXPECT_EQ(setAside,
              (std::vector<std::string>{std::string(path), "/L/file.plist", "/L/link.plist"}));
  }
}

TEST(TrustListTest, SealingWhatCannotBeEncodedFaithfullyGivesNothing) {
  TrustList list{.items = {trusted("/L/a.plist")}};
  // The byte \xff can't occur in UTF-8, which JSON text needs. Sealing gives nothing rather than
  // replacing the byte, as the list opened later would then differ from the one sealed.
  list.items[0].name = "bad \xff name";
  EXPECT_EQ(list.sealed(keyOf(0)), std::nullopt);
}

TEST(TrustListTest, PruningDropsItemsGoneForMoreThanNinetyDays) {
  const base::Date now(800'000'000);
  // One item for each outcome: back again, newly gone, gone for exactly the limit, one second over
  // it, and marked with a time still to come.
  const TrustList list{.items = {
                           trusted("/present", now.addingSeconds(-10)),
                           trusted("/new-gone"),
                           trusted("/exactly", now.addingSeconds(-Trust::keepGone)),
                           trusted("/too-long", now.addingSeconds(-Trust::keepGone - 1)),
                           trusted("/future", now.addingSeconds(100)),
                       }};
  const TrustList pruned = list.pruned({"/present"}, now);
  // Only "/too-long" is dropped. The limit itself still counts as kept, so the comparison must be
  // strictly greater.
  ASSERT_EQ(pruned.items.size(), 4u);
  EXPECT_EQ(pruned.items[0].id, "/present");
  // An item seen again loses its mark, so a later absence is counted from its own start.
  EXPECT_EQ(pruned.items[0].goneSince, std::nullopt);
  // The first look without the item only marks it; dropping it takes a later look.
  EXPECT_EQ(pruned.items[1].goneSince, now);
  EXPECT_EQ(pruned.items[2].id, "/exactly");
  // An existing mark keeps its time. Setting it to now at each look would restart the count, and
  // the item would never be dropped.
  EXPECT_EQ(pruned.items[2].goneSince, now.addingSeconds(-Trust::keepGone));
  EXPECT_EQ(pruned.items[3].id, "/future");
  EXPECT_NE(pruned, list);
  // Pruning again at the same time changes nothing, so it may be repeated freely.
  EXPECT_EQ(pruned.pruned({"/present"}, now), pruned);
}

TEST(TrustListTest, PruningLeavesWhatARefusedPlaceHidesAsItWas) {
  const base::Date now(800'000'000);
  // One second past the limit: an item with this mark is dropped unless something holds pruning
  // back.
  const base::Date longAgo = now.addingSeconds(-Trust::keepGone - 1);
  const TrustList list{.items = {trusted("/Users/u/Library/LaunchAgents/a.plist"),
                                 trusted("/Users/u/Library/LaunchAgents/b.plist", longAgo),
                                 trusted("/Library/LaunchAgents/c.plist"),
                                 trusted("/Library/LaunchDaemons/d.plist")}};
  // The two places differ in why they could not be opened. A refused one may still hold its items,
  // so their absence from the look proves nothing.
  const std::vector<UnopenedPlace> unopened = {
      {.path = rimvale::ItemPath("/Users/u/Library/LaunchAgents"),
       .why = UnopenedPlace::Why::refused},
      {.path = rimvale::ItemPath("/Library/LaunchAgents"), .why = UnopenedPlace::Why::missing}};
  const TrustList pruned = list.pruned({}, now, unopened);
  ASSERT_EQ(pruned.items.size(), 4u);
  // The item is not marked as gone, although the set of present ids is empty.
  EXPECT_EQ(pruned.items[0], list.items[0]);
  // Already past the limit, it is neither dropped nor given a new mark.
  EXPECT_EQ(pruned.items[1], list.items[1]);
  // A link that leads nowhere starts nothing: what it held is gone.
  EXPECT_EQ(pruned.items[2].goneSince, now);
  // This folder is not among the unopened places, so the item's absence counts and it is marked
  // now.
  EXPECT_EQ(pruned.items[3].goneSince, now);
}

TEST(TrustListTest, FindGivesTheFirstItemOfAnId) {
  TrustList list{.items = {trusted("/a"), trusted("/a"), trusted("/b")}};
  list.items[1].name = "second";
  ASSERT_NE(list.find("/a"), nullptr);
  // The addresses are compared: find points into the list and gives no copy, so the pointer lasts
  // only as long as the items stay where they are.
  EXPECT_EQ(list.find("/a"), &list.items[0]);
  // Ids are matched with case, and an unknown one gives null.
  EXPECT_EQ(list.find("/A"), nullptr);
}

// Both hooks get the same path and kind, so label and program are all that separates them.
StartupItem hookItem(std::string label, std::string program) {
  StartupItem item = testing::agent("/L/com.apple.loginwindow.plist", program);
  item.kind = StartupItem::Kind::loginHook;
  item.label = std::move(label);
  item.owner.reset();
  return item;
}

// Trust given before the hooks of one file had ids of their own: a lone logout hook keeps its
// trust under its own id; the trust of a login hook never passes to the logout hook.
TEST(TrustListTest, TrustOfAFormerIdStaysWithItsItem) {
  const StartupItem login = hookItem("LoginHook", "/opt/in.sh");
  const StartupItem logout = hookItem("LogoutHook", "/opt/out.sh");
  // placeID is the id the two hooks once shared. The name is set to the logout hook's, as keyedTo
  // uses the name to decide whose trust this was.
  TrustedItem before = trusted(logout.placeID());
  before.name = logout.name();
  const TrustList lone{.items = {before}};
  ASSERT_EQ(lone.keyedTo({logout}).items.size(), 1u);
  EXPECT_EQ(lone.keyedTo({logout}).items[0].id, logout.id());
  // With both hooks present, the former id equals the login hook's own id, so the trust is left
  // where it is and the logout hook gains none.
  EXPECT_EQ(lone.keyedTo({login, logout}), lone) << "the login hook holds that id now";

  TrustedItem loginTrust = trusted(login.id());
  loginTrust.name = login.name();
  const TrustList ofLogin{.items = {loginTrust}};
  // The id fits the lone logout hook's place but the name does not, so nothing is moved.
  EXPECT_EQ(ofLogin.keyedTo({logout}), ofLogin) << "another name: the login hook's trust";
  // The list already holds the logout hook's own id; moving the former one as well would give two
  // items with the same id.
  const TrustList both{.items = {before, trusted(logout.id())}};
  EXPECT_EQ(both.keyedTo({logout}), both) << "its own id is trusted already";
}

}  // namespace
}  // namespace tarvik
