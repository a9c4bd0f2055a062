#ifndef TARVIK_RIMVALE_ADAPTERS_TEXT_RESOURCE_SEARCH_H_
#define TARVIK_RIMVALE_ADAPTERS_TEXT_RESOURCE_SEARCH_H_

// Where a running program finds RimvaleCore's resource bundle, for `ResourceBundle::useSearch`.

#include "RimvaleCore/text/resource_bundle.h"

namespace rimvale {

// In order: the program's resource folder, the resource folder that ships with RimvaleCore (the
// build tree's, fixed at build time), the program's own folder; each bundle read from the
// host's disk.
BundleSearch<ResourceBundle> liveResourceSearch();

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_TEXT_RESOURCE_SEARCH_H_
