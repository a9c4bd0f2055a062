#ifndef TARVIK_DEMO_PLIST_TEXT_H_
#define TARVIK_DEMO_PLIST_TEXT_H_

#include <string>

#include "base/plist.h"

namespace tarvik::demo {

// The XML text of a property list of the demo Mac. Its fixed ASCII values always have an XML
// form, so this never fails.
inline std::string plistText(const base::PlistDictionary& dictionary) {
  return base::xmlPlist(dictionary).value();
}

}  // namespace tarvik::demo

#endif  // TARVIK_DEMO_PLIST_TEXT_H_
