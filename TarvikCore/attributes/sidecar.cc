#include "TarvikCore/attributes/sidecar.h"

namespace tarvik {

rimvale::ItemPath sidecarOf(const rimvale::ItemPath& file) {
  return file.parent().appending("." + file.name() + ".sidecar");
}

}  // namespace tarvik
