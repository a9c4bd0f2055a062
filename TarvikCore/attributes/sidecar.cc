#include "TarvikCore/attributes/sidecar.h"

#include <string>
#include <string_view>

namespace tarvik {

rimvale::ItemPath sidecarOf(const rimvale::ItemPath& file) {
  // Made from the file's text in one piece: it is asked for every file whose attributes are read.
  constexpr std::string_view kDot = ".";
  constexpr std::string_view kSidecar = ".sidecar";
  const std::string_view text = file.string();
  const std::size_t name = text.rfind('/') + 1;
  std::string sidecar;
  sidecar.reserve(text.size() + kDot.size() + kSidecar.size());
  sidecar.append(text.substr(0, name)).append(kDot).append(text.substr(name)).append(kSidecar);
  return rimvale::ItemPath(sidecar);
}

}  // namespace tarvik
