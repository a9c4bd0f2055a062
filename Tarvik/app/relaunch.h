#ifndef TARVIK_TARVIK_APP_RELAUNCH_H_
#define TARVIK_TARVIK_APP_RELAUNCH_H_

// Starting the application anew: its own program, as the kernel names it, with an argument
// vector handed to the program as it is (never a command line for a shell), detached from this
// process so that it outlives it.

#include <string>
#include <vector>

namespace tarvik {

// The program this process runs.
inline constexpr const char* kThisProgram = "/proc/self/exe";

// Starts `program` with `arguments` after its path; whether it was started (false when it
// could not be run).
bool startDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_RELAUNCH_H_
