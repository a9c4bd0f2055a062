/*
 * Keeps the hold motion's `rowFrames` in step with the rows a list draws. A report writes the
 * current frames, compares the ids with those of the previous report and takes out the missing
 * ones, in the call itself or through a zero timer. A row reported again before the timer fires is
 * back in `reported_`, which makes `takeOut` spare it.
 */
#include "Tarvik/screens/items/row_frames.h"

#include <QTimer>
#include <utility>

namespace tarvik::screens {

const QWidget* mainSpaceOf(const QWidget* widget) {
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget())
    if (at->objectName() == QLatin1String("tarvik.main")) return at;
  return widget->window();
}

bool movesRows(QEvent::Type type) {
  switch (type) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::LayoutRequest:
      return true;
    default:
      return false;
  }
}

void RowFrameReport::report(const std::vector<std::pair<std::string, const QWidget*>>& rows,
                            const QObject* later) {
  const auto motion = motion_.lock();
  if (!motion) return;
  std::set<std::string> now;
  for (const auto& [id, row] : rows) {
    const QPoint at = row->mapTo(mainSpaceOf(row), QPoint(0, 0));
    motion->rowFrames[id] = crandle::ui::WindowRect{.x = double(at.x()),
                                                    .y = double(at.y()),
                                                    .width = double(row->width()),
                                                    .height = double(row->height())};
    now.insert(id);
  }
  std::set<std::string> gone;
  for (const std::string& id : reported_)
    if (!now.contains(id)) gone.insert(id);
  reported_ = std::move(now);
  if (!later) return takeOut(gone);
  // These ids have left `reported_`, so `forget()` can only find them here until the timer fires.
  leaving_.insert(gone.begin(), gone.end());
  // Destroying `later` cancels the call. The lambda uses this report, so `later` must not outlive
  // it with the timer pending.
  QTimer::singleShot(0, later, [this, gone] { takeOut(gone); });
}

void RowFrameReport::takeOut(const std::set<std::string>& ids) {
  const auto motion = motion_.lock();
  for (const std::string& id : ids) {
    leaving_.erase(id);
    if (motion && !reported_.contains(id)) motion->rowFrames.erase(id);
  }
}

void RowFrameReport::forget() {
  // Emptied first, because `takeOut` keeps the frame of an id still in `reported_`.
  std::set<std::string> all = std::exchange(reported_, {});
  all.insert(leaving_.begin(), leaving_.end());
  takeOut(all);
}

}  // namespace tarvik::screens
