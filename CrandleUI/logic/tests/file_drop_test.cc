/*
 * Checks the way from dropped addresses to accepted paths. Addresses are first reduced to clean
 * local paths, then each path is put to an accept function, and the accepted ones are handed over
 * together in one call. A drop also keeps a refused and a targeted state, and tells its listeners
 * while their handle is kept.
 */
#include "CrandleUI/logic/file_drop.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

using Paths = std::vector<std::string>;

TEST(FileDropTest, OnlyLocalFileAddressesGiveCleanPaths) {
  // Scheme and host match in any letter case. Dots and double slashes are resolved in the text,
  // and ".." at the root stays at the root, so "/../../etc" gives "/etc".
  const struct {
    DroppedUrl url;
    std::optional<std::string> path;
  } cases[] = {
      {{"file", "", "/Users/ann/a.txt"}, "/Users/ann/a.txt"},
      {{"FILE", "LocalHost", "/a"}, "/a"},
      {{"file", "", "/x/./y//z/../w"}, "/x/y/w"},
      {{"file", "", "/../../etc"}, "/etc"},
      {{"file", "", "/"}, "/"},
      {{"file", "otherhost", "/x"}, std::nullopt},
      {{"https", "", "/a"}, std::nullopt},
      {{"file", "", "relative/a"}, std::nullopt},
      {{"file", "", ""}, std::nullopt},
      {{"file", "", std::string("/a\0b", 4)}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(localFilePath(c.url), c.path) << c.url.path;
}

// The two functions hold this, so a Drop must stay where it was made: a copy would go on writing
// to the first one. The two lists come before the drop so that they exist before it does.
struct Drop {
  Paths asked;
  std::vector<Paths> taken;
  FileDrop drop{[this](const std::string& path) {
                  asked.push_back(path);
                  return path != "/b";
                },
                [this](const Paths& paths) { taken.push_back(paths); }};
};

TEST(FileDropTest, TakesWhatIsAcceptedInDropOrderAndOtherAddressesAreLeftOut) {
  Drop d;
  d.drop.receive(std::vector<DroppedUrl>{
      {"file", "", "/a"}, {"file", "", "/b"}, {"https", "example.com", "/x"}, {"file", "", "/c"}});
  // The https address is never put to the accept function, while "/b" is asked about and turned
  // down.
  EXPECT_EQ(d.asked, (Paths{"/a", "/b", "/c"}));
  EXPECT_EQ(d.taken, (std::vector<Paths>{{"/a", "/c"}}));
  EXPECT_FALSE(d.drop.refused());
}

TEST(FileDropTest, NothingAcceptedRefusesUntilTheNextAcceptedDrop) {
  Drop d;
  d.drop.receive(Paths{"/b"});
  EXPECT_TRUE(d.drop.refused());
  EXPECT_TRUE(d.taken.empty());
  d.drop.receive(Paths{"/b", "/a"});
  EXPECT_FALSE(d.drop.refused());
  EXPECT_EQ(d.taken, (std::vector<Paths>{{"/a"}}));
}

TEST(FileDropTest, ADropWithoutFilesClearsARefusalAndTakesNothing) {
  Drop d;
  d.drop.receive(Paths{"/b"});
  ASSERT_TRUE(d.drop.refused());
  d.drop.receive(std::vector<DroppedUrl>{{"file", "otherhost", "/x"}});
  EXPECT_FALSE(d.drop.refused());
  // The one question is from the earlier "/b". The address on another host asked none.
  EXPECT_TRUE(d.asked.size() == 1 && d.taken.empty());
}

TEST(FileDropTest, ListenersHearEachReceiveAndEachChangeOfTargetedWhileKept) {
  Drop d;
  int heard = 0;
  {
    FileDrop::Listening listening = d.drop.listen([&] { ++heard; });
    d.drop.setTargeted(true);
    d.drop.setTargeted(true);  // no change
    d.drop.receive(Paths{});
    d.drop.receive(Paths{});
    // One change of targeted and two receives make 3. Even an empty receive is heard.
    EXPECT_EQ(heard, 3);
    EXPECT_TRUE(d.drop.targeted());
  }
  d.drop.setTargeted(false);
  EXPECT_EQ(heard, 3);
}

TEST(FileDropTest, AListenerMayOutliveItsDrop) {
  FileDrop::Listening listening;
  {
    // Both functions are empty, which does no harm here because nothing is received.
    FileDrop drop({}, {});
    listening = drop.listen([] {});
  }
  listening.reset();  // no crash, nothing to unregister from
}

}  // namespace
}  // namespace crandle::ui
