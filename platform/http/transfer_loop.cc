/*
 * Carries libcurl transfers on one thread: `add` queues a handle and wakes the thread, whose turns
 * take over the queue, let libcurl move the bytes, report what is done and sleep in the poll. The
 * queue, the multi handle and the ending flag are shared under the lock; the map of running
 * transfers belongs to the loop thread and needs none. Callbacks run without the lock held, so one
 * may call `add` again.
 */
#include "platform/http/transfer_loop.h"

#include "platform/http/curl_support.h"

namespace platform::curl {
namespace {

// The longest the loop sleeps when no transfer has anything to do, so that transfers hear
// their stop tokens (libcurl asks their progress callbacks at each turn).
constexpr int kLongestWaitMs = 1000;

}  // namespace

TransferLoop::~TransferLoop() {
  CURLM* multi = nullptr;
  {
    const base::MutexLock guard(lock_);
    ending_ = true;
    multi = multi_;
  }
  // Cuts the poll short; without it the join could wait out a whole `kLongestWaitMs`.
  if (multi != nullptr) api().multi_wakeup(multi);
  if (thread_.joinable()) thread_.join();
  if (multi != nullptr) api().multi_cleanup(multi);
}

void TransferLoop::add(CURL* easy, Finished finished) {
  {
    const base::MutexLock guard(lock_);
    if (!ending_) {
      if (multi_ == nullptr) multi_ = api().multi_init();
      if (multi_ != nullptr) {
        added_.emplace_back(easy, std::move(finished));
        // The new thread blocks on the lock until this call lets go of it, so it finds `multi_`
        // already set.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        api().multi_wakeup(multi_);
        return;
      }
    }
  }
  finished(CURLE_ABORTED_BY_CALLBACK);
}

void TransferLoop::run() {
  CURLM* multi = nullptr;
  {
    const base::MutexLock guard(lock_);
    multi = multi_;
  }
  while (takeAdded(multi)) {
    int running = 0;
    api().multi_perform(multi, &running);
    finishDone(multi);
    api().multi_poll(multi, nullptr, 0, kLongestWaitMs, nullptr);
  }
  // Ending: every transfer not finished yet ends unfinished.
  for (auto& [easy, finished] : running_) {
    api().multi_remove_handle(multi, easy);
    finished(CURLE_ABORTED_BY_CALLBACK);
  }
  running_.clear();
}

bool TransferLoop::takeAdded(CURLM* multi) {
  std::vector<std::pair<CURL*, Finished>> added;
  bool ending = false;
  {
    const base::MutexLock guard(lock_);
    added.swap(added_);
    ending = ending_;
  }
  for (auto& [easy, finished] : added) {
    if (ending || api().multi_add_handle(multi, easy) != CURLM_OK) {
      finished(CURLE_ABORTED_BY_CALLBACK);
      continue;
    }
    running_.emplace(easy, std::move(finished));
  }
  return !ending;
}

void TransferLoop::finishDone(CURLM* multi) {
  int left = 0;
  while (CURLMsg* message = api().multi_info_read(multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    // Copied first, because the message does not outlive the removal of its handle.
    const CURLcode code = message->data.result;
    api().multi_remove_handle(multi, easy);
    const auto found = running_.find(easy);
    if (found == running_.end()) continue;
    Finished finished = std::move(found->second);
    // The entry goes before the callback, which may clean up the handle and free its address for a
    // new transfer.
    running_.erase(found);
    finished(code);
  }
}

}  // namespace platform::curl
