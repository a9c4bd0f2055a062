#include "Tarvik/app/first_window_mark.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QWindow>
#include <chrono>

namespace tarvik {

namespace {

class FirstWindowMark final : public QObject {
 public:
  FirstWindowMark(QString file, QObject* parent) : QObject(parent), file_(std::move(file)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Expose) return false;
    const auto* window = qobject_cast<QWindow*>(watched);
    if (!window || !window->isExposed()) return false;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    QFile out(file_);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      out.write(QByteArray::number(static_cast<qlonglong>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(now).count())));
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

}  // namespace tarvik
