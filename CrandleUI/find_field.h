#ifndef TARVIK_CRANDLEUI_FIND_FIELD_H_
#define TARVIK_CRANDLEUI_FIND_FIELD_H_

// The search field that filters a list: a plain GlassField with the "magnifyingglass" symbol.
// The Edit menu's Find (Ctrl+F, an application-wide shortcut of the standard menus) puts the
// cursor into the field of the window it was chosen in: the field answers the kit's find
// notice only when the notice's window is the one the field sits in, which a weak pointer
// follows as the field moves into and out of windows. Escape first clears the text, then
// hands the keyboard to the list; Down hands it to the list when there is one and is passed
// on when there is none. Both are taken at the shortcut-override stage, so no window
// shortcut sees them. NothingMatches is the empty state for a filter that leaves no rows.
// Main thread only.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "CrandleUI/empty_state.h"
#include "CrandleUI/glass_field.h"

namespace crandle::ui {

// The window a field sits in; none while it sits in none, and none once the window is gone.
class WindowHome {
 public:
  QWidget* window() const { return window_; }
  // Reads the window of `widget` again.
  void follow(const QWidget* widget);

 private:
  QPointer<QWidget> window_;
};

class FindField final : public QWidget {
  Q_OBJECT

 public:
  // `list` is the focus flag of the filtered list and `focus` the field's own, both owned by
  // the caller and either null; they must outlive the field.
  FindField(const QString& prompt, const QString& text, FocusFlag* list, FocusFlag* focus,
            QWidget* parent = nullptr);

  GlassField* field() const { return field_; }
  QString text() const { return field_->text(); }
  const WindowHome& home() const { return home_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  GlassField* field_;
  FocusFlag* list_;
  WindowHome home_;
};

// "Nothing matches", its line and the prominent "Clear Search" button, which calls `clear`.
EmptyState* nothingMatches(std::function<void()> clear, QWidget* parent = nullptr);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_FIND_FIELD_H_
