#include "platform/live_use/sound_server.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>

#include <charconv>
#include <memory>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

struct MainloopFree {
  void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct ContextDrop {
  void operator()(pa_context* context) const {
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
};
struct OperationDrop {
  void operator()(pa_operation* operation) const { pa_operation_unref(operation); }
};

// What the callbacks gather while the loop runs.
struct Listing {
  std::vector<CaptureStream> streams;
  bool done = false;
};

int processID(const pa_proplist* properties) {
  const char* text = pa_proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_ID);
  return text == nullptr ? 0 : streamProcessID(text);
}

void takeStream(pa_context*, const pa_source_output_info* info, int last, void* data) {
  auto* listing = static_cast<Listing*>(data);
  if (last != 0 || info == nullptr) {
    listing->done = true;
    return;
  }
  listing->streams.push_back(
      CaptureStream{.corked = info->corked != 0, .pid = processID(info->proplist)});
}

// Runs the loop once, waiting at most until `deadline`; false when the loop failed or the
// time is up.
bool turn(pa_mainloop* loop, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
  if (left.count() <= 0) return false;
  if (pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0) return false;
  if (pa_mainloop_poll(loop) < 0) return false;
  return pa_mainloop_dispatch(loop) >= 0;
}

}  // namespace

int streamProcessID(std::string_view text) {
  int pid = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, pid);
  return error == std::errc() && stop == end && pid > 0 ? pid : 0;
}

std::optional<std::vector<CaptureStream>> soundServerCaptures(
    const std::optional<std::string>& server, std::chrono::milliseconds wait) {
  const Clock::time_point deadline = Clock::now() + wait;
  const std::unique_ptr<pa_mainloop, MainloopFree> loop(pa_mainloop_new());
  if (!loop) return std::nullopt;
  const std::unique_ptr<pa_context, ContextDrop> context(
      pa_context_new(pa_mainloop_get_api(loop.get()), "Tarvik"));
  if (!context) return std::nullopt;
  if (pa_context_connect(context.get(), server ? server->c_str() : nullptr, PA_CONTEXT_NOAUTOSPAWN,
                         nullptr) < 0) {
    return std::nullopt;
  }
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context.get());
    if (state == PA_CONTEXT_READY) break;
    if (!PA_CONTEXT_IS_GOOD(state) || !turn(loop.get(), deadline)) return std::nullopt;
  }
  Listing listing;
  const std::unique_ptr<pa_operation, OperationDrop> operation(
      pa_context_get_source_output_info_list(context.get(), takeStream, &listing));
  if (!operation) return std::nullopt;
  while (!listing.done) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context.get())) || !turn(loop.get(), deadline)) {
      return std::nullopt;
    }
  }
  return std::move(listing.streams);
}

}  // namespace platform
