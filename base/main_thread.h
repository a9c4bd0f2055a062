#ifndef TARVIK_BASE_MAIN_THREAD_H_
#define TARVIK_BASE_MAIN_THREAD_H_

// The thread a program names as its main one (the one its event loop runs on), so that work
// that blocks for long can refuse it.

namespace base {

// Names the calling thread as the main one; programs call it first thing in main.
void registerMainThread();

// Whether the calling thread is the one registered; false while none is.
bool isMainThread();

// Stops the program, in every build, when called on the main thread: writes "`caller` must not
// run on the main thread" to standard error and aborts. A call there is a programming error
// that would freeze the program's event loop.
void requireOffMainThread(const char* caller);

}  // namespace base

#endif  // TARVIK_BASE_MAIN_THREAD_H_
