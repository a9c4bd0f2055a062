/*
 * Blocks the caller in a local event loop while a glass window shows the message. Both ways of
 * running it lay out the same content and hand the window a callback that quits the loop, so the
 * button, the timer and the poll need only close the window. Window and loop live on the stack of
 * the call; the loop is declared after the window and so is destroyed before it.
 */
#include "CrandleUI/alert_window.h"

#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "CrandleUI/glass_window.h"
#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/symbols.h"

namespace crandle::ui {
namespace {

constexpr int kEdge = 24;
constexpr int kBadge = 36;

// The warning symbol in the danger ink.
class WarningBadge final : public QWidget {
 public:
  WarningBadge() { setFixedSize(kBadge, kBadge); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSymbol(painter, "exclamationmark.triangle.fill", QRectF(rect()),
               tokenColor(Ink::danger(), this));
  }
};

QWidget* alertContent(const AlertText& text, const std::function<void()>& close) {
  auto* content = new QWidget;
  content->setFixedWidth(AlertWindow::kWidth);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* body = new QWidget;
  auto* lines = new QVBoxLayout(body);
  lines->setContentsMargins(kEdge, kEdge + 12, kEdge, 4);
  lines->setSpacing(10);
  lines->addWidget(new WarningBadge, 0, Qt::AlignLeft);
  auto* title = new PlainText(text.title, Fonts::headline15, Ink::primary(), 0);
  title->setAccessibleDescription("heading");
  lines->addWidget(title);
  auto* message = new PlainText(text.message, Fonts::body13, Ink::secondary(), 0);
  lines->addWidget(message);
  column->addWidget(body);
  auto* foot = new WindowFoot(kEdge, false);
  foot->row()->addStretch(1);
  auto* button = new PillButton(text.button, true, false);
  // The connection holds its own copy of close, which refers to a window on the caller's stack;
  // with content as its context it ends when content is deleted.
  QObject::connect(button, &QAbstractButton::clicked, content, close);
  foot->row()->addWidget(button);
  column->addWidget(foot);
  button->setFocus();
  return content;
}

}  // namespace

AlertWindow::AlertWindow(AlertText text) : text_(std::move(text)) {}

AlertWindow::~AlertWindow() = default;

void AlertWindow::run(double closesAfter) {
  GlassWindow window(false, true);
  QEventLoop loop;
  const auto close = [&window] { window.close(); };
  window.show(
      text_.title, QSize(kWidth, 200), [&loop] { loop.quit(); }, std::nullopt,
      [&] { return alertContent(text_, close); });
  // With the loop as context, a timer still pending when a person closes the window dies with the
  // loop and cannot reach the window later. Seconds become whole milliseconds, so 2.5 gives 2500.
  QTimer::singleShot(static_cast<int>(closesAfter * 1000), &loop, close);
  loop.exec();
}

bool AlertWindow::runUntil(const std::function<bool()>& ended, double every) {
  if (ended()) return true;
  GlassWindow window(false, true);
  QEventLoop loop;
  bool done = false;
  QTimer asking;
  asking.setInterval(static_cast<int>(every * 1000));
  QObject::connect(&asking, &QTimer::timeout, &loop, [&] {
    if (!ended()) return;
    // Set before the close, because closing quits the loop and this is what the call then returns;
    // a close by a person leaves it false.
    done = true;
    window.close();
  });
  window.show(
      text_.title, QSize(kWidth, 200), [&loop] { loop.quit(); }, std::nullopt,
      [&] { return alertContent(text_, [&window] { window.close(); }); });
  asking.start();
  loop.exec();
  return done;
}

}  // namespace crandle::ui
