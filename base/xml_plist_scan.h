#ifndef TARVIK_BASE_XML_PLIST_SCAN_H_
#define TARVIK_BASE_XML_PLIST_SCAN_H_

// A cheap scan of an XML property list before the library parses it. The library nests one
// level of its work per nested element and reads a malformed number or date as some value
// without a word; the scan refuses both up front.

#include <cstddef>
#include <string_view>

namespace base::xml_plist {

// Whether `xml` nests <array> and <dict> elements at most `maxDepth` deep and writes each
// <integer>, <real> and <date> in a form that reads back as written (see parsePlist in
// plist.h for the forms). Comments, CDATA sections, processing instructions and the document
// type are skipped as the library skips them; a tag that does not close before the next "<",
// an unterminated comment or section, and an empty or commented-up scalar are refused. The
// count errs on the deep side: an element it cannot place counts as open.
bool isWithinLimits(std::string_view xml, std::size_t maxDepth);

}  // namespace base::xml_plist

#endif  // TARVIK_BASE_XML_PLIST_SCAN_H_
