/*
 * Looks for a path's sidecar facts in a fixed order, from the path itself out to the bundles
 * around it, and stops at the first place that has some.
 */
#include "mac-adapters/signatures/demo_signatures.h"

#include "TarvikCore/attributes/sidecar.h"

namespace tarvik {
namespace {

// Facts equal to plain unsigned count as none, so the search goes on.
bool hasSidecarFacts(const rimvale::SignatureFacts& facts) {
  return !(facts == rimvale::SignatureFacts::unsigned_);
}

}  // namespace

rimvale::SignatureFacts DemoSignatures::signature(const rimvale::ItemPath& path) const {
  if (const auto own = sidecars_.signature(path); hasSidecarFacts(own)) return own;
  if (const auto file = sidecars_.signature(sidecarOf(path)); hasSidecarFacts(file)) return file;
  // For /A.app/Contents/MacOS/x, MacOS and Contents are passed over and A.app is asked.
  for (rimvale::ItemPath bundle = path.parent(); !bundle.isRoot(); bundle = bundle.parent()) {
    if (!path.isInside(bundle.appending("Contents"))) continue;
    if (const auto facts = sidecars_.signature(bundle); hasSidecarFacts(facts)) return facts;
  }
  return rimvale::SignatureFacts::unsigned_;
}

}  // namespace tarvik
