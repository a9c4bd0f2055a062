#ifndef TARVIK_RIMVALE_ADAPTERS_RECEIPTS_PKG_UTIL_H_
#define TARVIK_RIMVALE_ADAPTERS_RECEIPTS_PKG_UTIL_H_

// The Mac's installer receipts, except Apple's own, read through the package tool: its list of
// packages, each package's information and each package's list of files.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/leftovers/receipts.h"
#include "base/bytes.h"

namespace rimvale {

class PkgUtil {
 public:
  // Runs the package tool with the arguments and gives what it wrote to its standard output;
  // empty data when it cannot be started, nothing when what it wrote was cut short (longer than
  // kAnswerLimit). Its exit status is not looked at.
  using Run = std::function<std::optional<base::Bytes>(const std::vector<std::string>& arguments)>;

  // The most one answer may hold: the file list of a large receipt runs to hundreds of
  // thousands of paths, tens of mebibytes; the bound keeps a runaway tool from filling memory.
  static constexpr std::size_t kAnswerLimit = std::size_t{64} << 20;

  // The path of the package tool on a Mac.
  static constexpr std::string_view kProgram = "/usr/sbin/pkgutil";

  // Every receipt whose package identifier does not begin with "com.apple." (letter case
  // counts), in the tool's order. A package whose information is no property list dictionary,
  // or whose information or file list was cut short, is left out: a part of a list is never
  // taken for all of it. Each receipt's record is `receiptsFolder` + "<identifier>.plist", not
  // checked to exist. Never fails: nothing readable (a cut package list too) gives an empty
  // list.
  static std::vector<Receipt> all(const Run& run, const ItemPath& receiptsFolder);

  PkgUtil() = delete;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_RECEIPTS_PKG_UTIL_H_
