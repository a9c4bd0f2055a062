/*
 * Carries a signal from its handler to the main loop through a non-blocking pipe. The constructor
 * opens the pipe and the notifier before it installs the handlers; the destructor restores default
 * handling before it closes the pipe. File-level descriptors link the handler to the object.
 */
#include "Tarvik/app/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tarvik {
namespace {

constexpr std::array kQuitSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; -1 while no QuitSignals is in place.
volatile sig_atomic_t wakeWrite = -1;
int wakeRead = -1;

extern "C" void onQuitSignal(int) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  const int fd = wakeWrite;
  const char byte = 1;
  // A full pipe already holds a wake-up: the byte may be dropped.
  if (fd >= 0) [[maybe_unused]]
    const ssize_t written = ::write(fd, &byte, 1);
  errno = saved;
}

void handleWith(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kQuitSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> quit) : quit_(std::move(quit)) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeRead = ends[0];
  wakeWrite = ends[1];
  notifier_ = std::make_unique<QSocketNotifier>(wakeRead, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignals::received);
  handleWith(onQuitSignal);
}

QuitSignals::~QuitSignals() {
  if (!notifier_) return;
  handleWith(SIG_DFL);
  notifier_.reset();
  const int write = wakeWrite;
  wakeWrite = -1;
  ::close(write);
  ::close(wakeRead);
  wakeRead = -1;
}

void QuitSignals::received() {
  char bytes[64];
  // Drains the pipe until read fails with nothing left; unread bytes would wake the notifier
  // again.
  while (::read(wakeRead, bytes, sizeof bytes) > 0) {
  }
  if (quitting_) return;
  // Set first, in case quit_ runs an event loop.
  quitting_ = true;
  quit_();
}

}  // namespace tarvik
