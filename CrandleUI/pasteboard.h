#ifndef TARVIK_CRANDLEUI_PASTEBOARD_H_
#define TARVIK_CRANDLEUI_PASTEBOARD_H_

// The pasteboard views copy to: the desktop's clipboard in the live form, a recording one in
// tests and benchmarks (CrandleUI/testing/recording_pasteboard.h). Main thread only.

#include <QString>

namespace crandle::ui {

class Pasteboard {
 public:
  virtual ~Pasteboard() = default;
  virtual void setText(const QString& text) = 0;
  virtual QString text() const = 0;
};

// QGuiApplication's clipboard.
class SystemPasteboard final : public Pasteboard {
 public:
  void setText(const QString& text) override;
  QString text() const override;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_PASTEBOARD_H_
