#ifndef TARVIK_PLATFORM_ROOT_CHAIN_H_
#define TARVIK_PLATFORM_ROOT_CHAIN_H_

// Whether root alone controls a host path: every folder from the host's "/" down, each opened
// through the descriptor of the one above it without following a link, is owned by root and
// not writable by group or others. A sticky folder (such as /tmp) may be writable by others:
// nobody else can replace root's entries in it. For a root daemon that must not act where a
// user could swap a folder under it.

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/unique_fd.h"

namespace platform {

// Whether a folder's own status keeps it root's: owned by uid 0, and not writable by group or
// others unless sticky.
bool isRootClosedFolder(const struct stat& status);

// The folder at the absolute host path `folder`, opened (O_PATH) through a chain of root's
// folders, itself included; an invalid descriptor when any folder on the way is a link, is
// missing, is not a folder or fails the test. Paths with "." or ".." components fail.
UniqueFd openRootChain(const std::string& folder);

// Whether `folder` and every folder above it are root's.
bool isRootChain(const std::string& folder);

// The same without the sticky exception: no folder on the way may be writable by group or
// others at all, so nobody else can even make a name where one of them might later be asked for.
bool isClosedRootChain(const std::string& folder);

// The first folder from "/" down to `folder`, itself included, that keeps `isClosedRootChain`
// from holding (one that is a link, is missing, is not root's or is writable by others), as its
// host path; nothing when none does. A path with "." or ".." components is its own answer.
std::optional<std::string> firstOpenFolderOnWay(const std::string& folder);

// The regular file at the absolute host path `file` when it and its folders are root's: its
// folders form a root chain, and the file itself (not a link) is owned by root and writable by
// nobody else. Its status, or nothing.
std::optional<struct stat> rootOwnedFileStatus(const std::string& file);

// Whether the program at the absolute host path `program` is root's alone to change: a file as
// `rootOwnedFileStatus` says, or a link in a chain of root's folders to such a file (one link,
// as an install links its tools to one program), so nobody else can swap what runs.
bool isRootOwnedProgram(const std::string& program);

}  // namespace platform

#endif  // TARVIK_PLATFORM_ROOT_CHAIN_H_
