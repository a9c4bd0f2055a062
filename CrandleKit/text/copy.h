#ifndef TARVIK_CRANDLEKIT_TEXT_COPY_H_
#define TARVIK_CRANDLEKIT_TEXT_COPY_H_

// Every word the family kit's own pieces show: each text by its dotted key in the kit's resource
// bundle (KitBundle), in the user's languages, with its English default. Texts are looked up at
// every call; lists, percentages and dates are written in `Formatting::locale`. Safe on any
// thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/config/owner_config.h"
#include "CrandleKit/lists/tick_state.h"
#include "CrandleKit/permissions/permission.h"
#include "CrandleKit/text/kit_bundle.h"
#include "CrandleKit/updates/release_day.h"

namespace crandle {

struct Copy {
  Copy() = delete;

  // The kit's resource bundle (found on the first call).
  static const KitBundle& bundle();

  static std::string on();
  static std::string off();
  static std::string stepOf(std::int64_t step, std::int64_t steps);

  struct Updates {
    // "Released <long date of the day in UTC>".
    static std::string released(ReleaseDay day);
  };

  struct Settings {
    static std::string tabGeneral();
    static std::string tabAbout();
    static std::string openAtLogin();
    static std::string needsApproval();
    static std::string openLoginItems();
    static std::string loginFailed();
    static std::string updates();
    static std::string updatesDetail();
    static std::string updatesNotSetUp();
    static std::string checkForUpdates();
    static std::string version(std::string_view version);
    static std::string privacy(std::string_view productName);
    static std::string privacy(const Product& product);
    static std::string siteLink(std::string_view productName);
    static std::string siteLink(const Product& product);
    static std::string supportLine(std::string_view email);
    static std::string otherApps(std::string_view vaskelName);
    static std::string otherApps(const Product& product);
    static std::string getAllInVaskel(std::string_view vaskelName);
    static std::string getAllInVaskel(const Product& product);
    static std::string download();
    // Not looked up: "Velquarin LLC".
    static std::string seller();
    // Not looked up: the product name and " support".
    static std::string supportSubject(std::string_view productName);
    static std::string supportSubject(const Product& product);
  };

  struct Permission {
    // The pane's entries joined with " > ".
    static std::string goTo(const crandle::Permission& permission);
    static std::string turnOn(std::string_view productName);
    static std::string notListed(std::string_view productName);
    static std::string stuck(std::string_view productName);
    static std::string stuckAddAgain(std::string_view productName);
    static std::string openSettings();
    static std::string againTitle(const crandle::Permission& permission);
    static std::string againDetail(std::string_view productName,
                                   const crandle::Permission& permission);
    static std::string quitAndReopen();
    static std::string waiting();
    static std::string granted();
    // The catalog's short name for the three known ids, else `name`.
    static std::string shortName(const crandle::Permission& permission);
    // Not looked up: the last pane entry, or the id when the pane is empty.
    static std::string name(const crandle::Permission& permission);
  };

  struct Shortcuts {
    static std::string recording();
    static std::string notSet();
    static std::string needsModifier();
    static std::string clear();
    static std::string help();
    static std::string sameAs(const std::vector<std::string>& names);
    static std::string system();
  };

  struct Ticks {
    static std::string state(TickState state);
    static std::string count(std::int64_t ticked, std::int64_t total,
                             const std::optional<std::string>& size);
    static std::string selected(std::int64_t count);
    static std::string tickAllShown();
    static std::string untickAll();
    static std::string untickAllShown();
  };

  struct Doing {
    static std::string cancel();
    static std::string undo();
    static std::string stop();
    static std::string showFolder(std::string_view item);
  };

  struct Flow {
    static std::string busy(std::int64_t percent);
    static std::string working();
    static std::string skipped(std::int64_t count);
    static std::string copy();
    static std::string putBack();
    static std::string changedMind();
  };

  struct Tools {
    static std::string more();
    // Not looked up: the names as a list.
    static std::string holds(const std::vector<std::string>& names);
  };

  struct MenuBar {
    static std::string marked(std::string_view text, bool paused);
    static std::string showIcon();
    static std::string showIconDetail(std::string_view appName);
  };

  struct Find {
    static std::string prompt();
    static std::string nothingMatches();
    static std::string nothingMatchesLine();
    static std::string clearSearch();
    static std::string shown(std::int64_t shown, std::int64_t total);
  };

  struct Menus {
    static std::string settings();
    static std::string quit(std::string_view appName);
    static std::string edit();
    static std::string undo();
    static std::string redo();
    static std::string cut();
    static std::string copy();
    static std::string paste();
    static std::string selectAll();
    static std::string find();
    static std::string window();
    static std::string minimize();
    static std::string close();
    static std::string help();
    static std::string helpFor(std::string_view appName);
  };

  struct Keys {
    static std::string control();
    static std::string option();
    static std::string shift();
    static std::string command();
    // The name of a key by its Mac virtual key code; nothing for a key without one.
    static std::optional<std::string> name(std::uint16_t keyCode);
  };

  struct Diagnostics {
    static std::string button();
    static std::string caption(std::string_view email, std::string_view productName);
    static std::string title();
    static std::string lead();
    static std::string openInMail();
    static std::string copy();
    static std::string cancel();
    // No mail program started; takes the support address (the address's sentence is left out
    // when it is empty).
    static std::string noMail(std::string_view email);
    static std::string footer(std::string_view appName);
    // What the report writes in place of this computer's home folder and of the Mac folder's
    // place on it.
    static std::string homeFolder();
    static std::string macFolder();
    // Not looked up: app, " report ", version, " (", build, ")".
    static std::string subject(std::string_view app, std::string_view version,
                               std::string_view build);
  };
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_TEXT_COPY_H_
