// The lines the program logs about its own Info.plist: none for a sound one, one for each
// problem of a damaged one.

#include "Tarvik/app/info_plist_check.h"

#include <gtest/gtest.h>

#include "base/plist.h"

namespace tarvik {
namespace {

// Feeds `infoPlistProblems` with property lists built in memory and compares the lines it returns.
// This helper turns a value into XML bytes, the form the check takes, and the `value()` call
// expects that conversion to succeed. The other inputs are a missing file and text that breaks
// off.
std::optional<base::Bytes> plistOf(const base::PlistValue& value) {
  return base::bytesOf(base::xmlPlist(value).value());
}

// Base64 of 32 zero bytes.
constexpr const char* kKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

// The placeholder is no 32-byte key, yet it must pass silently, and so must a number under a key
// the check doesn't read.
TEST(InfoPlistCheckTest, ASoundFileAndPlaceholderKeysGiveNoLine) {
  EXPECT_TRUE(infoPlistProblems(plistOf(base::PlistDictionary{
                                    {"CFBundleName", base::PlistValue("Tarvik")},
                                    {"KRUpdatePublicKey", base::PlistValue("PLACEHOLDER")},
                                    {"TarvikRulesKey", base::PlistValue(kKey)},
                                    {"Unread", base::PlistValue(7)}}))
                  .empty());
}

TEST(InfoPlistCheckTest, EachProblemGetsItsLine) {
  struct Case {
    const char* name;
    // nullopt stands for a file that could not be read, as opposed to one with bad contents.
    std::optional<base::Bytes> info;
    // Compared as a whole, so the order counts too: in the short keys case the rules key's line
    // comes first although the dictionary literal lists it second. There "AAAA" is valid Base64
    // but decodes to only 3 bytes, while "not base64!" doesn't decode, and both get the same kind
    // of line.
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"missing",
       std::nullopt,
       {"no readable Info.plist in the resource folder; the program runs with its defaults"}},
      {"not a property list",
       base::bytesOf(std::string("<plist><dict><key>")),
       {"the Info.plist is no property list holding a dictionary; the program runs with its "
        "defaults"}},
      {"an array",
       plistOf(base::PlistArray{}),
       {"the Info.plist is no property list holding a dictionary; the program runs with its "
        "defaults"}},
      {"wrong types",
       plistOf(base::PlistDictionary{{"CFBundleDisplayName", base::PlistValue(3)},
                                     {"KRSupportEmail", base::PlistValue(true)}}),
       {"the Info.plist's CFBundleDisplayName is not a text; it is left out",
        "the Info.plist's KRSupportEmail is not a text; it is left out"}},
      {"short keys",
       plistOf(base::PlistDictionary{{"KRUpdatePublicKey", base::PlistValue("AAAA")},
                                     {"TarvikRulesKey", base::PlistValue("not base64!")}}),
       {"the Info.plist's TarvikRulesKey is not the Base64 of a 32-byte public key; new rules "
        "are not fetched",
        "the Info.plist's KRUpdatePublicKey is not the Base64 of a 32-byte public key; updates "
        "are not checked"}},
  };
  for (const Case& c : cases) EXPECT_EQ(infoPlistProblems(c.info), c.lines) << c.name;
}

}  // namespace
}  // namespace tarvik
