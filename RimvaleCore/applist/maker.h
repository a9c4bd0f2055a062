#ifndef TARVIK_RIMVALECORE_APPLIST_MAKER_H_
#define TARVIK_RIMVALECORE_APPLIST_MAKER_H_

#include <optional>
#include <string>
#include <string_view>

#include "RimvaleCore/bundles/app_identity.h"

namespace rimvale::maker {

// The human-readable name of whoever made `app`, from the first rule that gives one: the holder
// of a Developer ID certificate (as signed, even empty), "Apple" for Apple's apps, the name left
// in the copyright line, else the team id. Nothing when none of them gives a name.
std::optional<std::string> name(const AppIdentity& app);

// The maker name left in a copyright line once the copyright words, the years from 1900 to 2099
// (alone or as a span) and the surrounding punctuation are taken out; nothing when fewer than
// two characters are left.
std::optional<std::string> fromCopyright(std::string_view copyright);

}  // namespace rimvale::maker

#endif  // TARVIK_RIMVALECORE_APPLIST_MAKER_H_
