/*
 * Prints the name by its length, since a view needs no terminating zero, then aborts.
 */
#include "CrandleKit/text/bundle_search.h"

#include <cstdio>
#include <cstdlib>

namespace crandle {

void bundleNotFound(std::string_view name) {
  std::fprintf(stderr, "unable to find bundle named %.*s\n", static_cast<int>(name.size()),
               name.data());
  std::abort();
}

}  // namespace crandle
