#ifndef TARVIK_CRANDLEUI_ACTION_BAR_H_
#define TARVIK_CRANDLEUI_ACTION_BAR_H_

// The strip along the foot of a task screen that carries its one main action: a line of what
// the action touches (wrapped onto as many lines as it needs, so it reads whole; the bar grows
// with it), an optional note under it (plain, or a link that runs its own action), and the
// large prominent button. Return presses the button when `returnKey` is set, and Ctrl+Return
// always, while the bar is enabled; neither key is drawn. While work runs the strip shows only
// the kit's busy bar, and nothing of the action can run. At least 72 px high on Surface.card at
// 0.6 under a top hairline. It keeps no state: the caller makes a new bar when anything
// changes. Texts are plain text. Main thread only.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QShortcut;

namespace crandle::ui {

class BusyBar;
class PillButton;

class ActionBar final : public QWidget {
 public:
  static constexpr int kMinimumHeight = 72;

  struct Busy {
    QString sentence;
    std::optional<double> value;  // share done; nothing = no measure
    std::optional<std::function<void()>> stop;
  };
  struct Note {
    QString text;
    QString hint;  // the accessible hint of a clickable note
    std::optional<std::function<void()>> run;
  };

  ActionBar(const QString& line, const QString& action, bool enabled, bool returnKey,
            std::optional<Busy> busy, std::optional<Note> note, std::function<void()> run,
            QWidget* parent = nullptr);

  // The pieces of the form shown; the others are null.
  BusyBar* busyBar() const { return busyBar_; }
  PillButton* button() const { return button_; }
  QWidget* lineLabel() const { return line_; }
  QWidget* noteLabel() const { return note_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The button takes at most half the bar's inner width, so a long title cannot crowd out the
  // line; a title cut to fit has its whole text as the button's tooltip.
  void fitButton(int width);
  void buildAction(const QString& line, const QString& action, bool enabled, bool returnKey,
                   const std::optional<Note>& note);

  std::function<void()> run_;
  BusyBar* busyBar_ = nullptr;
  PillButton* button_ = nullptr;
  QWidget* line_ = nullptr;
  QWidget* note_ = nullptr;
  QString action_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_ACTION_BAR_H_
