#ifndef TARVIK_CRANDLEUI_DATE_FIELD_H_
#define TARVIK_CRANDLEUI_DATE_FIELD_H_

// GlassDatePicker edits the owner's date in place: a frameless date-time editor without
// buttons or calendar, showing day, month and year in the user's short form, with hours and
// minutes too when `time` (never seconds, zones or eras), in a Surface.control rounded
// rectangle (8) with a 1 px Surface.controlStroke edge, at least 28 high. Its earliest date
// follows `earliest`; there is no latest. Every edit the editor reports writes the binding at
// once. `rebuild` hands in new inputs: the editor is set from the binding only when the two
// differ at its resolution (minutes with `time`, days without), and such a set never writes
// back into the binding. Main thread only.

#include <QDateTime>
#include <QDateTimeEdit>
#include <QString>
#include <QWidget>
#include <optional>

#include "CrandleUI/logic/value_binding.h"

namespace crandle::ui {

class GlassDatePicker final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPadding = 8;
  static constexpr int kMinimumHeight = 28;

  GlassDatePicker(const QString& title, ValueBinding<QDateTime> selection,
                  std::optional<QDateTime> earliest, bool time, QWidget* parent = nullptr);

  // Writes every input again, as a rebuild of the view does.
  void rebuild(const QString& title, ValueBinding<QDateTime> selection,
               std::optional<QDateTime> earliest, bool time);
  QDateTimeEdit* editor() const { return editor_; }
  // How often the editor's date was set from the binding.
  int editorSets() const { return editorSets_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void picked(const QDateTime& date);

  ValueBinding<QDateTime> selection_;
  QDateTimeEdit* editor_;
  std::optional<bool> time_;  // what the editor's pattern shows; nothing before the first
  bool setting_ = false;
  int editorSets_ = 0;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_DATE_FIELD_H_
