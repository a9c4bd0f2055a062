#ifndef TARVIK_PLATFORM_TESTING_RENAME_FLAGS_REFUSED_H_
#define TARVIK_PLATFORM_TESTING_RENAME_FLAGS_REFUSED_H_

// A process where every rename that asks not to replace (renameat2 with RENAME_NOREPLACE)
// fails with EINVAL, as on a file system that does not take the flag (FUSE ones such as bindfs
// among them), so that a test sees what a move does there.

#include <functional>
#include <string>

namespace platform::testing {

// Runs `work` in a child process whose renames are refused so (through a seccomp filter) and
// gives what it returned: "" when all went well, else what went wrong; the child's end when it
// ended otherwise, or why no such child could be made.
std::string whereRenameFlagsAreRefused(const std::function<std::string()>& work);

}  // namespace platform::testing

#endif  // TARVIK_PLATFORM_TESTING_RENAME_FLAGS_REFUSED_H_
