#ifndef TARVIK_TARVIK_APP_QUIT_SIGNALS_H_
#define TARVIK_TARVIK_APP_QUIT_SIGNALS_H_

// Turns SIGTERM, SIGINT and SIGHUP (a desktop session that ends, Control-C, a closed terminal)
// into the program's own quit: the handler only writes a byte to a pipe, and the main loop,
// woken by it, runs `quit` once. A second signal while that quit runs is taken as the same
// request. The default handling comes back when the object goes. One per process; main
// thread only.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace tarvik {

class QuitSignals final : public QObject {
 public:
  explicit QuitSignals(std::function<void()> quit);
  ~QuitSignals() override;

  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Whether the handlers are in place (a pipe could be made).
  bool installed() const { return notifier_ != nullptr; }

 private:
  void received();

  std::function<void()> quit_;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool quitting_ = false;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_QUIT_SIGNALS_H_
