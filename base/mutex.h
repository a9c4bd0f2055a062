#pragma once

// A mutex the compiler checks: clang's -Wthread-safety proves that every member marked
// TARVIK_GUARDED_BY(lock_) is touched only with `lock_` held, and that each function marked
// TARVIK_REQUIRES(lock_) is called with it held. g++ ignores the marks.
//
//   base::Mutex lock_;
//   int count_ TARVIK_GUARDED_BY(lock_) = 0;
//
//   void add() {
//     const base::MutexLock held(lock_);
//     ++count_;
//   }
//
// A wait releases the lock while it sleeps, so its condition is written out in a loop in the
// function that holds the lock, where the check sees it:
//
//   base::MutexLock held(lock_);
//   while (count_ == 0) held.wait(changed_);

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>

#if defined(__clang__)
#define TARVIK_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define TARVIK_THREAD_ATTRIBUTE(x)
#endif

#define TARVIK_CAPABILITY(x) TARVIK_THREAD_ATTRIBUTE(capability(x))
#define TARVIK_SCOPED_CAPABILITY TARVIK_THREAD_ATTRIBUTE(scoped_lockable)
#define TARVIK_GUARDED_BY(x) TARVIK_THREAD_ATTRIBUTE(guarded_by(x))
#define TARVIK_PT_GUARDED_BY(x) TARVIK_THREAD_ATTRIBUTE(pt_guarded_by(x))
#define TARVIK_REQUIRES(...) TARVIK_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define TARVIK_REQUIRES_SHARED(...) TARVIK_THREAD_ATTRIBUTE(requires_shared_capability(__VA_ARGS__))
#define TARVIK_EXCLUDES(...) TARVIK_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define TARVIK_ACQUIRE(...) TARVIK_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define TARVIK_ACQUIRE_SHARED(...) TARVIK_THREAD_ATTRIBUTE(acquire_shared_capability(__VA_ARGS__))
#define TARVIK_RELEASE(...) TARVIK_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define TARVIK_RELEASE_SHARED(...) TARVIK_THREAD_ATTRIBUTE(release_shared_capability(__VA_ARGS__))
#define TARVIK_NO_THREAD_SAFETY_ANALYSIS TARVIK_THREAD_ATTRIBUTE(no_thread_safety_analysis)

namespace base {

// std::mutex with the marks. lock() and unlock() are for code that cannot hold a MutexLock
// (a C library's lock callbacks); everything else takes a MutexLock.
class TARVIK_CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() TARVIK_ACQUIRE() { mutex_.lock(); }
  void unlock() TARVIK_RELEASE() { mutex_.unlock(); }

 private:
  friend class MutexLock;
  std::mutex mutex_;
};

// Holds a Mutex for its scope; waits on a condition variable with it.
class TARVIK_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) TARVIK_ACQUIRE(mutex) : lock_(mutex.mutex_) {}
  ~MutexLock() TARVIK_RELEASE() = default;
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  // Lets go of the mutex before the scope ends, and takes it again.
  void unlock() TARVIK_RELEASE() { lock_.unlock(); }
  void lock() TARVIK_ACQUIRE() { lock_.lock(); }

  // Sleeps until `changed` is notified (or wakes spuriously), the mutex released meanwhile.
  void wait(std::condition_variable& changed) { changed.wait(lock_); }
  // As wait(), but for at most until `deadline`; false when it passed.
  template <class Clock, class Duration>
  bool waitUntil(std::condition_variable& changed,
                 const std::chrono::time_point<Clock, Duration>& deadline) {
    return changed.wait_until(lock_, deadline) == std::cv_status::no_timeout;
  }
  // As wait(), but for at most `span`; false when it passed.
  template <class Rep, class Period>
  bool waitFor(std::condition_variable& changed, const std::chrono::duration<Rep, Period>& span) {
    return changed.wait_for(lock_, span) == std::cv_status::no_timeout;
  }

 private:
  std::unique_lock<std::mutex> lock_;
};

// std::shared_mutex with the marks: ReaderLock shares it, WriterLock holds it alone.
class TARVIK_CAPABILITY("mutex") SharedMutex {
 public:
  SharedMutex() = default;
  SharedMutex(const SharedMutex&) = delete;
  SharedMutex& operator=(const SharedMutex&) = delete;

  void lock() TARVIK_ACQUIRE() { mutex_.lock(); }
  void unlock() TARVIK_RELEASE() { mutex_.unlock(); }
  void lock_shared() TARVIK_ACQUIRE_SHARED() { mutex_.lock_shared(); }
  void unlock_shared() TARVIK_RELEASE_SHARED() { mutex_.unlock_shared(); }

 private:
  std::shared_mutex mutex_;
};

class TARVIK_SCOPED_CAPABILITY ReaderLock {
 public:
  explicit ReaderLock(SharedMutex& mutex) TARVIK_ACQUIRE_SHARED(mutex) : mutex_(mutex) {
    mutex_.lock_shared();
  }
  ~ReaderLock() TARVIK_RELEASE() { mutex_.unlock_shared(); }
  ReaderLock(const ReaderLock&) = delete;
  ReaderLock& operator=(const ReaderLock&) = delete;

 private:
  SharedMutex& mutex_;
};

class TARVIK_SCOPED_CAPABILITY WriterLock {
 public:
  explicit WriterLock(SharedMutex& mutex) TARVIK_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~WriterLock() TARVIK_RELEASE() { mutex_.unlock(); }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  SharedMutex& mutex_;
};

}  // namespace base
