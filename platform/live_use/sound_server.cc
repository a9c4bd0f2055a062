/*
 * Lists the recording streams of a sound server by driving a libpulse mainloop on the calling
 * thread, so the caller blocks until the answer is complete, something fails or the time is up.
 * pulse() supplies the table of loaded functions, and the rest of the code reaches libpulse
 * through it. soundServerCaptures connects a context, turns the loop until the context is ready,
 * then asks for the list and turns the loop again while takeStream fills a Listing. One deadline
 * covers both waits, and the loop, context and operation are released in reverse order of their
 * making.
 */
#include "platform/live_use/sound_server.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>

#include <charconv>
#include <memory>

#include "platform/shared_library.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The functions of libpulse asked here. The program is not linked with it: the library and the
// codecs it needs would be loaded by every start, and only the live-use board asks.
struct Pulse {
  decltype(&::pa_mainloop_new) mainloop_new;
  decltype(&::pa_mainloop_free) mainloop_free;
  decltype(&::pa_mainloop_get_api) mainloop_get_api;
  decltype(&::pa_mainloop_prepare) mainloop_prepare;
  decltype(&::pa_mainloop_poll) mainloop_poll;
  decltype(&::pa_mainloop_dispatch) mainloop_dispatch;
  decltype(&::pa_context_new) context_new;
  decltype(&::pa_context_connect) context_connect;
  decltype(&::pa_context_disconnect) context_disconnect;
  decltype(&::pa_context_unref) context_unref;
  decltype(&::pa_context_get_state) context_get_state;
  decltype(&::pa_context_get_source_output_info_list) context_get_source_output_info_list;
  decltype(&::pa_operation_unref) operation_unref;
  decltype(&::pa_proplist_gets) proplist_gets;
};

// libpulse, loaded on the first ask; nothing when it or one of its functions is missing.
const std::optional<Pulse>& pulse() {
  // Made once, on the first call, even when threads race for it. A failed load is kept as well, so
  // later calls get nothing without trying again.
  static const std::optional<Pulse> made = []() -> std::optional<Pulse> {
    const std::optional<SharedLibrary> library = SharedLibrary::load("libpulse.so.0");
    if (!library) return std::nullopt;
    Pulse api{};
    // The chain stops at the first function not found. The table is handed out only when complete,
    // so callers test pulse() once and no single pointer.
    const bool complete = library->find(api.mainloop_new, "pa_mainloop_new") &&
                          library->find(api.mainloop_free, "pa_mainloop_free") &&
                          library->find(api.mainloop_get_api, "pa_mainloop_get_api") &&
                          library->find(api.mainloop_prepare, "pa_mainloop_prepare") &&
                          library->find(api.mainloop_poll, "pa_mainloop_poll") &&
                          library->find(api.mainloop_dispatch, "pa_mainloop_dispatch") &&
                          library->find(api.context_new, "pa_context_new") &&
                          library->find(api.context_connect, "pa_context_connect") &&
                          library->find(api.context_disconnect, "pa_context_disconnect") &&
                          library->find(api.context_unref, "pa_context_unref") &&
                          library->find(api.context_get_state, "pa_context_get_state") &&
                          library->find(api.context_get_source_output_info_list,
                                        "pa_context_get_source_output_info_list") &&
                          library->find(api.operation_unref, "pa_operation_unref") &&
                          library->find(api.proplist_gets, "pa_proplist_gets");
    if (!complete) return std::nullopt;
    return api;
  }();
  return made;
}

// The deleters use pulse() without testing it: a unique_ptr calls its deleter only for a non-null
// pointer, and such a pointer can only have come from a loaded table.
struct MainloopFree {
  void operator()(pa_mainloop* loop) const { pulse()->mainloop_free(loop); }
};
struct ContextDrop {
  void operator()(pa_context* context) const {
    // Disconnecting comes first, while the reference that keeps the context alive is still held.
    pulse()->context_disconnect(context);
    pulse()->context_unref(context);
  }
};
struct OperationDrop {
  void operator()(pa_operation* operation) const { pulse()->operation_unref(operation); }
};

// What the callbacks gather while the loop runs.
struct Listing {
  std::vector<CaptureStream> streams;
  bool done = false;
};

int processID(const pa_proplist* properties) {
  const char* text = pulse()->proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_ID);
  return text == nullptr ? 0 : streamProcessID(text);
}

// libpulse calls this once for each stream with `last` at 0, and at the end with a nonzero `last`
// and no info. The end must therefore be handled before `info` is read. The info belongs to
// libpulse and lasts only for the call, so the process id is parsed here rather than kept as a
// pointer.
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
  // A negative timeout would make the poll wait without limit, so an expired deadline has to stop
  // here. Less than one microsecond left is cut to 0 and counts as expired.
  if (left.count() <= 0) return false;
  // libpulse needs prepare, poll and dispatch in this order. The timeout is in microseconds: a
  // wait of 2000 ms gives at most 2,000,000. The callbacks run during the dispatch.
  if (pulse()->mainloop_prepare(loop, static_cast<int>(left.count())) < 0) return false;
  if (pulse()->mainloop_poll(loop) < 0) return false;
  return pulse()->mainloop_dispatch(loop) >= 0;
}

}  // namespace

int streamProcessID(std::string_view text) {
  int pid = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, pid);
  // The whole text must be the number: "1234" gives 1234, while "12a" stops early, "-5" is not
  // above 0 and an empty or too large number sets an error, so each of these gives 0.
  return error == std::errc() && stop == end && pid > 0 ? pid : 0;
}

std::optional<std::vector<CaptureStream>> soundServerCaptures(
    const std::optional<std::string>& server, std::chrono::milliseconds wait) {
  if (!pulse()) return std::nullopt;
  const Clock::time_point deadline = Clock::now() + wait;
  const std::unique_ptr<pa_mainloop, MainloopFree> loop(pulse()->mainloop_new());
  if (!loop) return std::nullopt;
  // Declared after the loop so that it is destroyed before it, since the context works through the
  // loop's API.
  const std::unique_ptr<pa_context, ContextDrop> context(
      pulse()->context_new(pulse()->mainloop_get_api(loop.get()), "Tarvik"));
  if (!context) return std::nullopt;
  // This only begins the connection; the loop below carries it through.
  if (pulse()->context_connect(context.get(), server ? server->c_str() : nullptr,
                               PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    return std::nullopt;
  }
  for (;;) {
    const pa_context_state_t state = pulse()->context_get_state(context.get());
    if (state == PA_CONTEXT_READY) break;
    if (!PA_CONTEXT_IS_GOOD(state) || !turn(loop.get(), deadline)) return std::nullopt;
  }
  // Declared before the operation, whose callback writes to it through the raw pointer.
  Listing listing;
  const std::unique_ptr<pa_operation, OperationDrop> operation(
      pulse()->context_get_source_output_info_list(context.get(), takeStream, &listing));
  if (!operation) return std::nullopt;
  while (!listing.done) {
    // If the connection is lost the closing callback does not come, so the state is looked at
    // before each turn instead of waiting out the deadline.
    if (!PA_CONTEXT_IS_GOOD(pulse()->context_get_state(context.get())) ||
        !turn(loop.get(), deadline)) {
      return std::nullopt;
    }
  }
  // An empty vector is an answer, that nothing records, and differs from nothing at all.
  return std::move(listing.streams);
}

}  // namespace platform
