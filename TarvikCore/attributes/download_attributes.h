#ifndef TARVIK_TARVIKCORE_ATTRIBUTES_DOWNLOAD_ATTRIBUTES_H_
#define TARVIK_TARVIKCORE_ATTRIBUTES_DOWNLOAD_ATTRIBUTES_H_

// The two attributes a Mac gives a downloaded file, read from MacAttributes alike on every
// form of Mac: the quarantine text and the list of addresses it came from.

#include <cstddef>
#include <optional>
#include <string>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/attributes/mac_attributes.h"

namespace tarvik {

inline constexpr std::string_view kQuarantineAttribute = "com.apple.quarantine";
inline constexpr std::string_view kWhereFromsAttribute = "com.apple.metadata:kMDItemWhereFroms";
inline constexpr std::size_t kQuarantineLimit = 4095;
inline constexpr std::size_t kWhereFromsLimit = 65535;

// The quarantine text of the file at `path`: 1 to kQuarantineLimit bytes, ill-formed UTF-8
// repaired; nothing for an empty, larger or missing attribute.
std::optional<std::string> quarantineText(const MacAttributes& attributes,
                                          const rimvale::ItemPath& path);

// The first non-empty text of the file's where-from list: 1 to kWhereFromsLimit bytes holding
// a property list (XML or binary) whose value is a list of texts. Nothing for anything else.
std::optional<std::string> firstWhereFrom(const MacAttributes& attributes,
                                          const rimvale::ItemPath& path);

// The quarantine text and the first where-from of one file.
struct DownloadTexts {
  std::optional<std::string> quarantine;
  std::optional<std::string> whereFrom;
};

// Both texts of the file at `path`, as quarantineText and firstWhereFrom read them, from one
// request for the two attributes.
DownloadTexts downloadTexts(const MacAttributes& attributes, const rimvale::ItemPath& path);

// The app named by a quarantine text: its third field between ";" (empty fields kept), when
// there are at least three and it is not empty.
std::optional<std::string> quarantineAgent(std::string_view quarantine);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_ATTRIBUTES_DOWNLOAD_ATTRIBUTES_H_
