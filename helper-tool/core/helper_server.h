#ifndef TARVIK_HELPER_TOOL_CORE_HELPER_SERVER_H_
#define TARVIK_HELPER_TOOL_CORE_HELPER_SERVER_H_

// The helper's serving loop over a listening socket, with its limits and its idle exit:
//
//   - Each accepted connection gets a thread of its own, at most kMaxConnections at once;
//     further connections wait in the listen backlog.
//   - The caller check runs right after accept, before a byte is read; a caller that fails is
//     closed with no reply, and serving goes on.
//   - One request frame per connection, read within `readLimit` seconds for the whole frame
//     (a slow peer is cut off at the deadline, not after each byte); a frame that declares
//     more than platform::kFrameLimit bytes is closed unread. Then one reply frame, written
//     without SIGPIPE, and the connection is closed.
//   - A connection counts as activity from the caller check until its reply is written or it is
//     closed; every kTickInterval seconds of the clock the idle check ends `run` when nothing is
//     in flight and more than kIdleLimit seconds passed since the last activity.

#include <condition_variable>
#include <functional>
#include <memory>
#include <thread>

#include "base/mutex.h"
#include "helper-tool/core/helper_activity.h"
#include "helper-tool/core/helper_clock.h"
#include "helper-tool/core/request_answer.h"
#include "platform/unique_fd.h"

namespace tarvik::helper {

inline constexpr int kMaxConnections = 8;
inline constexpr double kTickInterval = 10.0;
inline constexpr double kIdleLimit = 60.0;
inline constexpr double kReadLimit = 5.0;

struct HelperServerSetup {
  int listener = -1;  // a listening stream socket, made non-blocking; not taken over
  std::function<bool(int socket)> callerCheck;  // on an accepted connection, before any read
  ServiceFactory services;
  std::shared_ptr<HelperClock> clock;
  double readLimit = kReadLimit;  // seconds for a whole request frame, and for the reply
};

class HelperServer {
 public:
  explicit HelperServer(HelperServerSetup setup);
  HelperServer(const HelperServer&) = delete;
  HelperServer& operator=(const HelperServer&) = delete;
  ~HelperServer();

  // Serves until the idle check or `stop` ends it; then accepts no more, lets the connections
  // still open finish, and gives the exit status 0.
  int run();
  // Ends `run` soon. Safe on any thread.
  void stop();

 private:
  void acceptLoop();
  void serve(platform::UniqueFd connection);
  void waitForConnections();

  HelperServerSetup setup_;
  HelperActivity activity_;
  platform::UniqueFd wake_;  // an eventfd that ends the accept loop's wait

  base::Mutex mutex_;
  std::condition_variable changed_;
  int open_ TARVIK_GUARDED_BY(mutex_) = 0;  // connection threads running
  bool stopping_ TARVIK_GUARDED_BY(mutex_) = false;
  std::thread acceptor_;
};

}  // namespace tarvik::helper

#endif  // TARVIK_HELPER_TOOL_CORE_HELPER_SERVER_H_
