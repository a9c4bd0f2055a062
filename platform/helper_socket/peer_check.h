#ifndef TARVIK_PLATFORM_HELPER_SOCKET_PEER_CHECK_H_
#define TARVIK_PLATFORM_HELPER_SOCKET_PEER_CHECK_H_

// Who may call the helper, checked on an accepted connection before a byte of it is read:
//
//   1. The peer's uid (SO_PEERCRED) is root or one of `users`.
//   2. A pidfd of the peer: SO_PEERPIDFD where the kernel has it, which names the very process
//      that connected; else pidfd_open of the SO_PEERCRED pid, which is weaker: a pid reused
//      before it is opened is not caught.
//   3. The peer's executable, opened through /proc/<pid>/exe, is the same file (device and
//      inode) as `app`, which must be a root-owned regular file writable by nobody else, in a
//      chain of root's folders.
//   4. The pidfd still names a live process after step 3, so the pid was not reused meanwhile.
//
// Processes of one uid are one domain on Linux without a security module: code injected into
// the application by its own user passes. The uid rule is the boundary.

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

struct PeerRule {
  std::vector<uid_t> users;  // served besides root
  std::string app;           // the host path of the one executable served
};

// Whether the peer of the connected Unix-domain socket `socket` passes `rule`.
bool isAllowedPeer(int socket, const PeerRule& rule);

}  // namespace platform

#endif  // TARVIK_PLATFORM_HELPER_SOCKET_PEER_CHECK_H_
