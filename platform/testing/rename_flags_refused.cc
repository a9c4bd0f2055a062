/*
 * Runs a piece of work in a child process whose kernel refuses RENAME_NOREPLACE, as some file
 * systems do, so that a caller's fallback can be tested. A seccomp filter cannot be taken off
 * again, hence the child: the parent stays unfiltered. The work's message comes back over a pipe
 * and its success as the exit status, where an empty string means that all went well.
 */
#include "platform/testing/rename_flags_refused.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::testing {
namespace {

// The child's end when its work went well, and when it did not (its words on the pipe).
constexpr int kWentWell = 0;
constexpr int kWentWrong = 1;

// renameat2 with RENAME_NOREPLACE in its flags (its fifth argument) fails with EINVAL.
bool refuseRenameFlags() {
  // Filters load 32 bits at a time; on a little-endian machine this offset, 16 + 4 * 8 = 48, is
  // the low half of the argument, where the flags are.
  constexpr std::uint32_t kFlagsArgument =
      offsetof(struct seccomp_data, args) + 4 * sizeof(std::uint64_t);
  // Jump counts are instructions to skip: another system call skips 3 and a call without the flag
  // skips 1, both landing on the final ALLOW.
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsArgument),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_NOREPLACE, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const struct sock_fprog program {
    .len = static_cast<unsigned short>(sizeof filter / sizeof filter[0]), .filter = filter
  };
  // Without no-new-privileges the kernel refuses a filter from an unprivileged process.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

}  // namespace

std::string whereRenameFlagsAreRefused(const std::function<std::string()>& work) {
  int words[2];
  if (::pipe2(words, O_CLOEXEC) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  if (child == 0) {
    ::close(words[0]);
    if (!refuseRenameFlags()) ::_exit(kWentWrong);
    const std::string wrong = work();
    for (std::size_t sent = 0; sent < wrong.size();) {
      const ssize_t put = ::write(words[1], wrong.data() + sent, wrong.size() - sent);
      if (put <= 0) break;
      sent += static_cast<std::size_t>(put);
    }
    ::_exit(wrong.empty() ? kWentWell : kWentWrong);
  }
  ::close(words[1]);
  // Read to the end before waiting: a message larger than the pipe holds would otherwise block the
  // child while the parent waits for it.
  const std::string said = readAll(words[0]);
  ::close(words[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return "the child was lost";
  if (WIFEXITED(status) && WEXITSTATUS(status) == kWentWell) return "";
  if (!said.empty()) return said;
  if (WIFEXITED(status))
    return "no seccomp filter, or the child ended " + std::to_string(WEXITSTATUS(status));
  return "the child ended by signal " + std::to_string(WTERMSIG(status));
}

}  // namespace platform::testing
