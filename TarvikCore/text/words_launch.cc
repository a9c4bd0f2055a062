// Texts of the refusals at start, of the wait for a Mac that does not answer, and of where the
// state of a Mac is kept.

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"
#include "base/text.h"

namespace tarvik {

using words::kept;
using words::say;

// Turns a refusal to start, a wait or a trouble with a folder into the sentence shown for it, by
// looking up a text key fixed at compile time. Texts without values come from kept and are
// returned by reference, while texts with a folder, user or option in them are built by say and
// returned as new strings. The two functions about state choose their key by FolderTrouble and end
// in an unreadable text when no case before it returned. Nothing here changes any state, so the
// functions can be called in any order.
const std::string& Words::launchRefused() { return kept<"launch.refused">(); }
const std::string& Words::launchClose() { return kept<"launch.close">(); }
std::string Words::launchNeedsValue(std::string_view option) {
  return say<"launch.needsValue">(option);
}
const std::string& Words::launchNoDataFolder() { return kept<"launch.noDataFolder">(); }
std::string Words::launchNoFolder(std::string_view folder) {
  return say<"launch.noFolder">(folder);
}
std::string Words::launchUnreadable(std::string_view folder) {
  return say<"launch.unreadable">(folder);
}
std::string Words::launchNoUsers(std::string_view folder) { return say<"launch.noUsers">(folder); }
std::string Words::launchSeveralUsers(std::string_view folder,
                                      const std::vector<std::string>& users) {
  // The names go in as one value, joined in the order given, so "ann" and "bo" arrive in the text
  // as "ann, bo".
  return say<"launch.severalUsers">(folder, base::joined(users, ", "));
}
std::string Words::launchUnknownUser(std::string_view folder, std::string_view user,
                                     const std::vector<std::string>& users) {
  // Folder and user are both string views, so swapping them would still compile and put each in
  // the place of the other.
  return say<"launch.unknownUser">(folder, user, base::joined(users, ", "));
}
const std::string& Words::launchOtherMac() { return kept<"launch.otherMac">(); }
std::string Words::launchOtherTarvik(std::string_view folder, std::string_view user) {
  return say<"launch.otherTarvik">(folder, user);
}
std::string Words::launchCantOpen(std::string_view folder) {
  return say<"launch.cantOpen">(folder);
}
const std::string& Words::launchWaiting() { return kept<"launch.waiting">(); }
std::string Words::launchWaitingFor(std::string_view folder) {
  return say<"launch.waiting.line">(folder);
}
const std::string& Words::launchQuit() { return kept<"launch.quit">(); }

std::string Words::stateKeptHere(FolderTrouble trouble, std::string_view place,
                                 std::string_view folder) {
  // With no default here, a compiler that checks switches over enums can point out a FolderTrouble
  // added later without a case.
  switch (trouble) {
    case FolderTrouble::link:
      return say<"state.kept.link">(place, folder);
    case FolderTrouble::notFolder:
      return say<"state.kept.notFolder">(place, folder);
    case FolderTrouble::otherUser:
      return say<"state.kept.otherUser">(place, folder);
    case FolderTrouble::readOnly:
      return say<"state.kept.readOnly">(place, folder);
    case FolderTrouble::notWritable:
      return say<"state.kept.notWritable">(place, folder);
    // Leaves the switch for the return below, which also serves a value that has no case, so the
    // function ends with a text whatever it is given.
    case FolderTrouble::unreadable:
      break;
  }
  return say<"state.kept.unreadable">(place, folder);
}

std::string Words::stateRefused(FolderTrouble trouble, std::string_view folder) {
  switch (trouble) {
    case FolderTrouble::link:
      return say<"state.refused.link">(folder);
    case FolderTrouble::notFolder:
      return say<"state.refused.notFolder">(folder);
    case FolderTrouble::otherUser:
      return say<"state.refused.otherUser">(folder);
    // A refusal does not tell these three apart, though stateKeptHere has a text for each:
    // notWritable gives "state.refused.unreadable" here and "state.kept.notWritable" there.
    case FolderTrouble::readOnly:
    case FolderTrouble::notWritable:
    case FolderTrouble::unreadable:
      break;
  }
  return say<"state.refused.unreadable">(folder);
}

}  // namespace tarvik
