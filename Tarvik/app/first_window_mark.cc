#include "Tarvik/app/first_window_mark.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tarvik {

namespace {

long long nowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The phases noted so far; noting ends with the first window.
struct Phases {
  bool noting = std::getenv(kFirstWindowVariable) != nullptr;
  std::vector<std::pair<const char*, long long>> noted;
};

Phases& phases() {
  static Phases phases;
  return phases;
}

// Watches for the first paint of a widget in a shown window. The widgets of a frame are painted
// and the frame sent to the window system in one pass, so the moment is noted by a call queued
// behind it.
class FirstWindowMark final : public QObject {
 public:
  FirstWindowMark(QString file, QObject* parent) : QObject(parent), file_(std::move(file)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (painted_ || event->type() != QEvent::Paint) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->window()->isVisible()) return false;
    painted_ = true;
    QMetaObject::invokeMethod(this, &FirstWindowMark::noteFrame, Qt::QueuedConnection);
    return false;
  }

 private:
  void noteFrame() {
    markLaunchPhase("window");
    QByteArray lines;
    for (const auto& [phase, nanos] : phases().noted)
      lines += QByteArray(phase) + ' ' + QByteArray::number(nanos) + '\n';
    phases() = Phases{.noting = false, .noted = {}};
    QFile out(file_ + ".part");
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(lines) == lines.size()) {
      out.close();
      QFile::remove(file_);
      out.rename(file_);
    }
    parent()->removeEventFilter(this);
    deleteLater();
  }

  QString file_;
  bool painted_ = false;
};

}  // namespace

void watchFirstWindow(QApplication& application) {
  const QString file = qEnvironmentVariable(kFirstWindowVariable);
  if (file.isEmpty()) return;
  application.installEventFilter(new FirstWindowMark(file, &application));
}

void markLaunchPhase(const char* phase) {
  if (phases().noting) phases().noted.emplace_back(phase, nowNanos());
}

}  // namespace tarvik
