#ifndef TARVIK_CRANDLEKIT_TESTS_KIT_TEST_BUNDLE_H_
#define TARVIK_CRANDLEKIT_TESTS_KIT_TEST_BUNDLE_H_

// The kit's resource bundle every test of this program reads: English, and a French table with
// a few entries, in a folder made once for the process.

#include <string>

namespace crandle::testing {

// The folder that holds "CrandleKit_CrandleKit.bundle"; the kit's shared bundle is found there.
const std::string& kitTestPlace();

}  // namespace crandle::testing

#endif  // TARVIK_CRANDLEKIT_TESTS_KIT_TEST_BUNDLE_H_
