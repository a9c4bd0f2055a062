#ifndef TARVIK_CRANDLEUI_ANNOUNCE_H_
#define TARVIK_CRANDLEUI_ANNOUNCE_H_

// Speaks a sentence to the screen reader. `Announce::say` calls the `heard` hook (if a host set
// one), then hands the text, the element it belongs to (the active window, else the
// application) and the priority 90 to the kit's announcer. Qt 6.4 has no announcement event,
// so the live announcer sets the text as the name of an invisible alert element of that
// window and posts its name change, which screen readers on AT-SPI read out. Tests put a
// recording announcer in its place. The text is passed on as plain text and never logged.
// Main thread only.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace crandle::ui {

class Announcer {
 public:
  virtual ~Announcer() = default;
  virtual void announce(const QString& text, QObject* element, int priority) = 0;
};

struct Announce {
  static constexpr int kPriority = 90;

  static void say(const QString& text);

  // Receives every sentence `say` announces, before it is handed on; empty at start.
  static std::function<void(const QString&)>& heard();

  // The announcer `say` hands to: the live one unless one was installed.
  static Announcer& announcer();
  static void install(std::shared_ptr<Announcer> announcer);
};

// The alert element of a window: an invisible child whose name is the last sentence.
class LiveAnnouncer final : public Announcer {
 public:
  void announce(const QString& text, QObject* element, int priority) override;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_ANNOUNCE_H_
