#ifndef TARVIK_RIMVALECORE_LEFTOVERS_ID_RULES_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_ID_RULES_H_

// Pure text rules over bundle identifiers: whether a text is one, and whether a name found on
// disk belongs to an app by its exact, nested or longer identifier. They read no file.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/leftovers/labels.h"
#include "RimvaleCore/leftovers/reason.h"

namespace rimvale::IDRules {

// Whether `text` has the shape of a reverse-domain bundle identifier: three or more parts
// between "." characters, none empty, each character (user-perceived) a Unicode letter or
// number, "-" or "_". So "com.maker.app" and "jp.例え.アプリ" do, "a.b", "a..b.c" and "a/b.c.d"
// do not. The text is neither trimmed nor lower-cased.
bool looksLikeID(std::string_view text);

// The identifier a file or folder name carries: the name without the first of ".plist",
// ".savedstate", ".binarycookies", ".log", ".help", ".sfl2", ".sfl3" and ".sfl4" it ends with
// (any case; one only, and never the whole name). In a ByHost folder (`byHost`) a last part
// that is a UUID or twelve hexadecimal digits is dropped too.
std::string stem(std::string_view name, bool byHost);

// Whether the name's stem is `id`, ignoring case.
bool r1(std::string_view name, std::string_view id, bool byHost);

// Whether the app's bundle identifier may be used to find its files: it looks like one, and
// one in Apple's namespace counts only for apps Apple signed, apps of source `apple` and web
// apps.
bool trusted(const AppIdentity& app);

// The rule and reason by which a name belongs to the app, or nothing: its stem is the app's
// identifier (r1, exactID), one of its nested identifiers (r2, declaredInside), or an
// identifier below the app's own that no other installed app owns (r2, longerID). Cases are
// ignored in the comparisons; the reason carries the identifier as the app or the name writes
// it.
std::optional<std::pair<Rule, Reason>> classify(std::string_view name, const AppIdentity& app,
                                                const InstalledApps& installed, bool byHost);

}  // namespace rimvale::IDRules

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_ID_RULES_H_
