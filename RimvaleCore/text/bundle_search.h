#ifndef TARVIK_RIMVALECORE_TEXT_BUNDLE_SEARCH_H_
#define TARVIK_RIMVALECORE_TEXT_BUNDLE_SEARCH_H_

// The kit's bundle search over places of a `FileSystem` (item paths): the libraries above the
// kit find their resource bundles through the file system they read.

#include "CrandleKit/text/bundle_search.h"
#include "RimvaleCore/files/item_path.h"

namespace rimvale {

template <class Bundle>
using BundleSearch = crandle::BundleSearch<Bundle, ItemPath>;
template <class Bundle>
using FoundBundle = crandle::FoundBundle<Bundle, ItemPath>;
template <class Bundle>
using SearchSetting = crandle::SearchSetting<Bundle, ItemPath>;
using crandle::bundleNotFound;

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_TEXT_BUNDLE_SEARCH_H_
