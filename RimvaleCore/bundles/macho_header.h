#ifndef TARVIK_RIMVALECORE_BUNDLES_MACHO_HEADER_H_
#define TARVIK_RIMVALECORE_BUNDLES_MACHO_HEADER_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/enum_table.h"

// The processor architectures an executable holds, read from the first bytes of its thin or
// universal Mach-O header, and how a program with them runs on a Mac with Apple silicon.
namespace rimvale::MachO {

// At most this many bytes are ever looked at: the header and 16 universal entries of 32 bytes.
inline constexpr std::size_t kBytesRead = 8 + 16 * 32;

// How a program runs here.
enum class Fit {
  native,     // it has an arm64 part
  rosetta,    // no arm64 part, but an x86_64 part
  cannotRun,  // architectures, none of them arm64 or x86_64
  unknown,    // no architecture known
};

// The architecture names ("i386", "arm", "ppc", "x86_64", "arm64", "ppc64", else "other") of
// the file that begins with `data`, one per universal entry in entry order, or the one of a thin
// file. Empty for anything else: fewer than 8 bytes, a script, a byte-swapped universal header.
// At most 16 universal entries are read; an entry past the end of `data` is "other".
std::vector<std::string> architectures(const base::Bytes& data);

// arm64 gives `native`, else x86_64 gives `rosetta`; no names give `unknown`.
Fit fit(const std::vector<std::string>& architectures);

}  // namespace rimvale::MachO

template <>
struct base::EnumTable<rimvale::MachO::Fit> {
  using Fit = rimvale::MachO::Fit;
  static constexpr std::array entries{std::pair{Fit::native, std::string_view("native")},
                                      std::pair{Fit::rosetta, std::string_view("rosetta")},
                                      std::pair{Fit::cannotRun, std::string_view("cannotRun")},
                                      std::pair{Fit::unknown, std::string_view("unknown")}};
};

#endif  // TARVIK_RIMVALECORE_BUNDLES_MACHO_HEADER_H_
