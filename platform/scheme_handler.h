#ifndef TARVIK_PLATFORM_SCHEME_HANDLER_H_
#define TARVIK_PLATFORM_SCHEME_HANDLER_H_

// Whether this computer's desktop has a program for links of a scheme: the default handler of
// "x-scheme-handler/<scheme>" its desktop entries and mime lists name, as GIO reads them
// (XDG_DATA_HOME, XDG_DATA_DIRS and the mimeapps lists). False without GIO.

#include <string>

namespace platform {

bool hasSchemeHandler(const std::string& scheme);

}  // namespace platform

#endif  // TARVIK_PLATFORM_SCHEME_HANDLER_H_
