#ifndef TARVIK_CRANDLEUI_TESTING_RECORDING_PASTEBOARD_H_
#define TARVIK_CRANDLEUI_TESTING_RECORDING_PASTEBOARD_H_

// A pasteboard for tests and benchmarks, in this header alone so that a benchmark built
// without the tests can use it. Main thread only.

#include <QString>
#include <QStringList>

#include "CrandleUI/pasteboard.h"

namespace crandle::ui {

// Keeps every text written, in order.
class RecordingPasteboard final : public Pasteboard {
 public:
  void setText(const QString& text) override { writes_ << text; }
  QString text() const override { return writes_.isEmpty() ? QString() : writes_.last(); }
  const QStringList& writes() const { return writes_; }

 private:
  QStringList writes_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_TESTING_RECORDING_PASTEBOARD_H_
