#ifndef TARVIK_TARVIKCORE_APP_AREA_H_
#define TARVIK_TARVIKCORE_APP_AREA_H_

// The six areas of the main window. Raw texts are the case names; `base::allCases<Area>()`
// lists them in the window's order, `base::caseNamed<Area>` parses a raw text, and the JSON
// coding of raw-text enumerations writes and reads them.

#include <array>
#include <string_view>
#include <utility>

#include "base/enum_table.h"

namespace tarvik {

enum class Area { status, scan, startup, access, held, log };

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::Area> {
  using A = tarvik::Area;
  static constexpr std::array entries{std::pair{A::status, std::string_view("status")},
                                      std::pair{A::scan, std::string_view("scan")},
                                      std::pair{A::startup, std::string_view("startup")},
                                      std::pair{A::access, std::string_view("access")},
                                      std::pair{A::held, std::string_view("held")},
                                      std::pair{A::log, std::string_view("log")}};
};

#endif  // TARVIK_TARVIKCORE_APP_AREA_H_
