#ifndef TARVIK_TESTING_TEST_GROUPS_H_
#define TARVIK_TESTING_TEST_GROUPS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

// A test program holds the tests of several groups. A group is named where the build declares
// it (`tarvik_test(NAME SOURCES ...)`) and holds the tests defined in its sources; ctest names
// each test "<group>.<suite>.<test>".
namespace tarvik::testing {

// One source file of a group, by its absolute path.
struct GroupSource {
  std::string_view file;
  std::string_view group;
};

// The sources of every group of this test program. Defined by the source file that the build
// writes for each test program.
std::span<const GroupSource> groupSources();

// The folder the build runs the compiler in for this test program's sources. Defined with
// `groupSources`.
std::string_view compileFolder();

// The absolute path of the source that the compiler names `file` in __FILE__. The compiler
// names a source as its command line does: by an absolute path, or by one relative to the folder
// it runs in, `compileFolder` (ccache makes the path relative below its CCACHE_BASEDIR).
std::string sourcePath(std::string_view file, std::string_view compileFolder);

// The filter that test discovery passes to select one group: "group=NAME".
inline constexpr std::string_view kGroupFilterPrefix = "group=";

// The GoogleTest filter that selects exactly the registered tests of `group` ("-*" when it has
// none). Nothing, with a message on standard error, when a registered test comes from a source
// that belongs to no group: it would never run.
std::optional<std::string> filterOfGroup(std::string_view group);

}  // namespace tarvik::testing

#endif  // TARVIK_TESTING_TEST_GROUPS_H_
