// The lines of where a Mac's state is kept: why it is kept on this computer, with the Mac's
// folder as a Mac path, and why a folder for it is refused; control characters escaped.

#include "Tarvik/app/state_place_line.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

using Kind = MacFolderProblem::Kind;

// The lines must drop this folder from the front of a problem's path, so that /mnt/mac/Users/ann
// reads /Users/ann.
const platform::MacChoice kMac{
    .kind = platform::MacChoice::Kind::mounted, .folder = "/mnt/mac", .user = "ann"};
constexpr std::string_view kHere = "/home/walker/.local/share/tarvik/macs/0a1b";

// A place on this computer, with the reason the state is not on the Mac. The folder passed in is
// the host path where the problem was met, not where the state is kept.
StatePlace keptHere(Kind kind, std::string folder) {
  return {.folder = std::string(kHere), .problem = MacFolderProblem{kind, std::move(folder)}};
}

// The Mac's root is the edge case: nothing is left after /mnt/mac, and the line must say / instead
// of an empty path. A newline in a name is expected as a backslash and an n, which keeps the
// message on one line. Without a problem there is nothing to explain, so no line is expected,
// whether the state is on the Mac or not.
TEST(StatePlaceLineTest, SaysWhyTheStateIsKeptHereNamingTheMacsFolderAsTheMacDoes) {
  const std::string here =
      "Tarvik keeps its state for this Mac in " + std::string(kHere) + ", since ";
  const struct {
    StatePlace place;
    std::optional<std::string> line;
  } cases[] = {
      {keptHere(Kind::otherUser, "/mnt/mac/Users/ann"),
       here + "/Users/ann belongs to another user."},
      {keptHere(Kind::readOnly, "/mnt/mac/Users/ann/Library/Application Support"),
       here + "/Users/ann/Library/Application Support is on a read-only disk."},
      {keptHere(Kind::link, "/mnt/mac/Users/ann/Library"), here + "/Users/ann/Library is a link."},
      {keptHere(Kind::notFolder, "/mnt/mac/Users/ann/Library"),
       here + "/Users/ann/Library is not a folder."},
      {keptHere(Kind::notWritable, "/mnt/mac/Users/ann"), here + "/Users/ann can't be written."},
      {keptHere(Kind::unreadable, "/mnt/mac"), here + "/ can't be read."},
      {keptHere(Kind::link, "/mnt/mac/Users/a\nb"), here + "/Users/a\\nb is a link."},
      {StatePlace{.folder = std::string(kHere)}, std::nullopt},  // nothing kept it from the Mac
      {StatePlace{.folder = "/mnt/mac/Users/ann/Library", .onMac = true}, std::nullopt},
  };
  for (const auto& [place, line] : cases) {
    SCOPED_TRACE(place.problem ? place.problem->folder : place.folder);
    // Both sides are optionals: where no line is expected, an empty string would fail.
    EXPECT_EQ(statePlaceLine(place, kMac), line);
  }
}

// These paths are expected whole, with no Mac folder taken off, since stateRefusalLine is given
// the problem alone. Link, otherUser and notFolder share one sentence and differ in its reason;
// unreadable has a sentence of its own.
TEST(StatePlaceLineTest, SaysWhyAFolderForTheStateIsRefused) {
  using Refused = platform::OwnFolderProblem::Kind;
  const struct {
    platform::OwnFolderProblem problem;
    std::string line;
  } cases[] = {
      {{Refused::link, "/home/ann/.local/share/tarvik/macs/0a1b"},
       "Tarvik won't keep its state in /home/ann/.local/share/tarvik/macs/0a1b: it is a link."},
      {{Refused::otherUser, "/home/ann/.local/share/tarvik"},
       "Tarvik won't keep its state in /home/ann/.local/share/tarvik: it belongs to another "
       "user."},
      {{Refused::notFolder, "/home/ann/.local/share/tarvik"},
       "Tarvik won't keep its state in /home/ann/.local/share/tarvik: it is not a folder."},
      {{Refused::unreadable, "/home/ann/.local/share/tar\tvik"},
       "Tarvik can't open /home/ann/.local/share/tar\\tvik to keep its state there."},
  };
  for (const auto& [problem, line] : cases) {
    SCOPED_TRACE(problem.folder);
    EXPECT_EQ(stateRefusalLine(problem), line);
  }
}

}  // namespace
}  // namespace tarvik
