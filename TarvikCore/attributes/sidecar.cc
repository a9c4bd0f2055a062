#include "TarvikCore/attributes/sidecar.h"

#include <string>
#include <string_view>

namespace tarvik {
namespace {

// The text of the sidecar of `file`, with "/" and `inside` behind it unless that is empty.
std::string sidecarText(const rimvale::ItemPath& file, std::string_view inside) {
  constexpr std::string_view kDot = ".";
  constexpr std::string_view kSidecar = ".sidecar";
  constexpr std::string_view kSlash = "/";
  const std::string_view text = file.string();
  const std::size_t name = text.rfind('/') + 1;
  std::string sidecar;
  sidecar.reserve(text.size() + kDot.size() + kSidecar.size() + kSlash.size() + inside.size());
  sidecar.append(text.substr(0, name)).append(kDot).append(text.substr(name)).append(kSidecar);
  if (!inside.empty()) sidecar.append(kSlash).append(inside);
  return sidecar;
}

}  // namespace

rimvale::ItemPath sidecarOf(const rimvale::ItemPath& file) {
  // Made from the file's text in one piece: it is asked for every file whose attributes are read.
  return rimvale::ItemPath::ofText(sidecarText(file, {}));
}

rimvale::ItemPath sidecarFileOf(const rimvale::ItemPath& file, std::string_view name) {
  return rimvale::ItemPath::ofText(sidecarText(file, name));
}

}  // namespace tarvik
