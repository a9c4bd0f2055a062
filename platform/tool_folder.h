#ifndef TARVIK_PLATFORM_TOOL_FOLDER_H_
#define TARVIK_PLATFORM_TOOL_FOLDER_H_

// The folder of the project's own tools (the stand-ins of the Mac's system tools) for the
// running program: libexec/tarvik beside the folder that holds the program, as installed
// (/usr/bin/tarvik has /usr/libexec/tarvik) and as built (build/bin has build/libexec/tarvik).
// A program the build puts elsewhere, a test program, names the build tree's folder once at
// start. Safe on any thread.

#include <string>
#include <string_view>

namespace platform {

class ToolFolder {
 public:
  // <program's folder>/../libexec/tarvik, with ".." taken away.
  static std::string besideProgram(std::string_view program);

  // The folder beside the running program when it is a folder, else the one named by
  // `useBuildTreeFolder`, else the one beside the program all the same.
  static std::string folder();

  static void useBuildTreeFolder(std::string folder);

  // The tool `name` in `folder()`.
  static std::string tool(std::string_view name);
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_TOOL_FOLDER_H_
