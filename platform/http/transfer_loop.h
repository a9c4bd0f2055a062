#ifndef TARVIK_PLATFORM_HTTP_TRANSFER_LOOP_H_
#define TARVIK_PLATFORM_HTTP_TRANSFER_LOOP_H_

// One thread that carries any number of libcurl transfers at once through libcurl's multi
// interface, in place of a thread per blocking transfer.

#include <curl/curl.h>

#include <functional>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "base/mutex.h"

namespace platform::curl {

// Transfers are added from any thread and run together on the loop's one thread, which starts
// with the first; each transfer's `Finished` hears its result code there, once, after the loop
// let go of its handle (the handle is then the caller's to clean up; the closure may add more
// transfers). Destroying the loop ends every transfer not yet finished, which each hears as
// CURLE_ABORTED_BY_CALLBACK, and joins the thread; a transfer added after that point hears the
// same at once. Only after `ready()`.
class TransferLoop {
 public:
  using Finished = std::function<void(CURLcode)>;

  TransferLoop() = default;
  TransferLoop(const TransferLoop&) = delete;
  TransferLoop& operator=(const TransferLoop&) = delete;
  ~TransferLoop();

  // Runs the transfer that `easy` is set up for; `finished` hears how it ended.
  void add(CURL* easy, Finished finished);

 private:
  void run();
  // Hands the transfers added since the last turn to `multi`; false once the loop must end.
  bool takeAdded(CURLM* multi);
  // Tells every transfer that libcurl reports done how it ended.
  void finishDone(CURLM* multi);

  base::Mutex lock_;
  CURLM* multi_ TARVIK_GUARDED_BY(lock_) = nullptr;
  std::vector<std::pair<CURL*, Finished>> added_ TARVIK_GUARDED_BY(lock_);
  bool ending_ TARVIK_GUARDED_BY(lock_) = false;
  std::map<CURL*, Finished> running_;  // the loop thread's own
  std::thread thread_;
};

}  // namespace platform::curl

#endif  // TARVIK_PLATFORM_HTTP_TRANSFER_LOOP_H_
