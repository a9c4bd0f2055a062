#ifndef TARVIK_TARVIK_MODEL_SYSTEM_CALLS_H_
#define TARVIK_TARVIK_MODEL_SYSTEM_CALLS_H_

// The model's calls into the desktop and the privileged helper. The application hands in the
// live ones (Tarvik/app/); tests hand in recording ones. Loop thread only, except `helperSend`.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleUI/logic/dialog_setup.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/app/first_run.h"
#include "TarvikCore/helper/helper_state.h"
#include "TarvikCore/helper/root_helper_reply.h"
#include "TarvikCore/helper/root_helper_request.h"

namespace tarvik {

// The family kit's system calls as the model uses them, in texts and Mac paths: the live form
// passes them on to the kit's MacCalls.
struct MacActions {
  // What an open panel gave: the chosen items on the Mac, empty when cancelled, and whether a
  // chosen item lay outside the Mac and was left out.
  struct Chosen {
    std::vector<rimvale::ItemPath> items;
    bool leftOut = false;
  };

  // Opens a link (a settings link included); false when nothing opened it.
  std::function<bool(std::string_view link)> open;
  // Shows the files selected in the file manager; false when nothing took them.
  std::function<bool(const std::vector<rimvale::ItemPath>& files)> reveal;
  // Where a file of the Mac is on this computer; nothing when it lies outside the Mac's folder.
  std::function<std::optional<std::string>(const rimvale::ItemPath& file)> placeHere;
  // Asks for items in the file chooser; a `start` of the ask is a Mac path.
  std::function<Chosen(const crandle::ui::OpenAsk& ask)> openPanel;
  // Opens the Mac's own Login Items settings; false when nothing opened them. Empty where
  // nothing can open them, and then no screen offers to.
  std::function<bool()> openLoginItems;
  // Whether this computer has the family's tool that removes apps (a handler of its links);
  // empty or false where it has none, and then no screen offers the hand-off to it.
  std::function<bool()> hasSibling;
  // Opens a link of that tool (its own scheme alone); false when nothing opened it.
  std::function<bool(std::string_view link)> openSibling;
};

struct SystemCalls {
  MacActions mac;
  // Posts a notification; returns at once.
  std::function<void(const std::string& id, const std::string& title, const std::string& line)>
      notify;
  // Speaks a sentence to the screen reader, as plain text.
  std::function<void(const std::string& text)> announce;
  std::function<HelperState()> helperStatus;
  // The folder on the way to the Mac folder that keeps the helper from serving it (one that is
  // not root's alone); none when it could serve it, or when this is not known.
  std::function<std::optional<std::string>()> helperBlockedBy;
  // Sets the helper up; the failure's description when it could not.
  std::function<std::optional<std::string>()> helperTurnOn;
  // One request to the helper, answered within 30 s; callable from any thread.
  std::function<RootHelperReply(const RootHelperRequest& request)> helperSend;
  // The notification permission as the center reads it now.
  std::function<void(std::function<void(FirstRun::Notify)> done)> notifyState;
  // Whether notifications may be shown, asking the user when that was never decided.
  std::function<void(std::function<void(bool)> done)> notifyAsk;
  // The last permission request ended in an error.
  std::function<bool()> notifyFailed;
  // Replaces the action called after each finished permission request.
  std::function<void(std::function<void()> changed)> watchNotify;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_SYSTEM_CALLS_H_
