#ifndef TARVIK_TARVIKCORE_TESTS_SAMPLE_ID_H_
#define TARVIK_TARVIKCORE_TESTS_SAMPLE_ID_H_

namespace tarvik {

// A well-formed id of a held item, shared by the tests of holding, the helper and the log.
inline constexpr const char* kID = "5A0E3D1C-9B7F-4C2E-8D6A-1F2B3C4D5E6F";

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_TESTS_SAMPLE_ID_H_
