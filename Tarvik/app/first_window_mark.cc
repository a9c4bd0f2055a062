#include "Tarvik/app/first_window_mark.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QWindow>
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

class FirstWindowMark final : public QObject {
 public:
  FirstWindowMark(QString file, QObject* parent) : QObject(parent), file_(std::move(file)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Expose) return false;
    const auto* window = qobject_cast<QWindow*>(watched);
    if (!window || !window->isExposed()) return false;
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
    return false;
  }

 private:
  QString file_;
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
