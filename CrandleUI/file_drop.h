#ifndef TARVIK_CRANDLEUI_FILE_DROP_H_
#define TARVIK_CRANDLEUI_FILE_DROP_H_

// The drop surface of a family app that works on files: a large rounded area with the kit's
// empty state (symbol, title, and the help line, or the refusal while the last drop was
// refused), a dashed border and, while a drag with files hovers, an accent wash and a bolder
// accent border. It takes drags whose URI list holds at least one "file:" address, always as
// a copy, never a move (the drop is reported as accepted before any file is read); once the
// main loop turns it hands the addresses to its FileDrop, which keeps what its owner accepts.
// The surface observes the FileDrop without owning it. Texts are plain text. Main thread
// only.

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "CrandleUI/empty_state.h"
#include "CrandleUI/logic/file_drop.h"

class QMimeData;

namespace crandle::ui {

class FileDropSurface final : public QWidget {
 public:
  static constexpr double kRadius = 24;
  static constexpr double kDash = 6;
  static constexpr double kGap = 5;

  FileDropSurface(std::shared_ptr<FileDrop> drop, std::string symbol, const QString& title,
                  const QString& line, const QString& refusal,
                  std::optional<EmptyState::Action> action, QWidget* parent = nullptr);

  // The empty state shown now (made again when the line changes).
  EmptyState* content() const { return content_; }
  // Whether a drag's data carry an address with the "file" scheme.
  static bool carriesFiles(const QMimeData* data);

  QSize sizeHint() const override;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  class Border;
  void follow();
  void setTargeted(bool targeted);

  std::weak_ptr<FileDrop> drop_;
  FileDrop::Listening listening_;
  std::string symbol_;
  QString title_, line_, refusal_;
  std::optional<EmptyState::Action> action_;
  std::optional<QString> shown_;
  EmptyState* content_ = nullptr;
  QWidget* border_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_FILE_DROP_H_
