// Included ahead of every C++ source by g++ 12's optimized builds (cmake/TarvikTargets.cmake).
//
// Once std::string's members are inlined, g++ 12 reports -Wrestrict and -Wstringop-overflow
// inside std::char_traits<char>::copy for correct code such as `"k" + std::to_string(n)` or a
// replace with a one-letter literal, naming a length near SIZE_MAX that no path can reach
// (g++ bugs 105329 and 105651); the same false -Wstringop-overread comes from the memcmp of
// std::lexicographical_compare_three_way when a map keyed by bytes compares its keys. The
// pragmas cover the standard headers <string> includes alone: the same warnings about the
// project's own code still stop the build.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#include <string>
#pragma GCC diagnostic pop
