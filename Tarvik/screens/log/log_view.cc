/*
 * Feeds the log's entries to a list of recycled cells and refreshes it when the log or, in the
 * view with a scan model, the download findings change. `LogView::refresh()` passes control to
 * `LogList::refresh()`, which prunes the cached measurements and reloads the rows. Row heights and
 * cells both come from `shownAt()`, so a cell is filled with the same look its height was measured
 * for.
 */
#include "Tarvik/screens/log/log_view.h"

#include <QResizeEvent>
#include <unordered_set>

#include "Tarvik/model/areas/scan_model.h"
#include "Tarvik/model/areas/shared_model.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/log/log_row.h"

namespace tarvik::screens {

LogList::LogList(std::shared_ptr<SharedModel> model, LogOpener opener, QWidget* parent)
    : KeyedRowList(parent),
      model_(std::move(model)),
      opener_(std::move(opener)),
      sizer_(new LogRow(this)),
      measured_(new crandle::ui::PlainText({}, crandle::ui::Fonts::body13,
                                           crandle::ui::Ink::primary(), 2, Qt::AlignLeft, this)) {
  // Both are children used only for measuring, so they stay hidden.
  sizer_->hide();
  measured_->hide();
}

// The other methods index the log itself by row, so the entries counted here must be the log's
// first ones, in the same order.
int LogList::rowCount() { return static_cast<int>(shownLogEntries(*model_->log).size()); }

std::string LogList::rowId(int row) const {
  return (*model_->log)[static_cast<std::size_t>(row)].id.text();
}

std::string LogList::cellId(const crandle::ui::RecycledCell& cell) const {
  return static_cast<const LogRow&>(cell).id();
}

// Looks and heights are cached by entry id, not by row, so they stay right when entries shift to
// other rows.
const LogList::Shown& LogList::shownAt(int row) {
  const LogEntry& entry = (*model_->log)[static_cast<std::size_t>(row)];
  const std::string id = entry.id.text();
  const auto found = shown_.find(id);
  if (found != shown_.end()) return found->second;
  LogRowLook look = logRowLook(entry);
  // `measured_` has the font and two-line limit of the cell's own line, so its height at that
  // width is what the cell needs.
  measured_->setText(qText(look.line));
  const int line = measured_->heightForWidth(LogRow::lineWidthIn(measuredWidth_));
  return shown_.emplace(id, Shown{std::move(look), sizer_->heightFor(line)}).first->second;
}

double LogList::rowHeightAt(int row) { return shownAt(row).height; }

crandle::ui::RecycledCell* LogList::cellFor(int index) {
  auto* row = static_cast<LogRow*>(takeBackCell(LogRow::kKind, index));
  if (!row) row = new LogRow(viewport());
  const LogEntry& entry = (*model_->log)[static_cast<std::size_t>(index)];
  // The opener is asked on each fill, so a reused cell does not keep the action of the entry it
  // showed before.
  row->fill(rowId(index), shownAt(index).look, static_cast<std::size_t>(index),
            opener_ ? opener_(entry) : std::function<void()>());
  return row;
}

void LogList::refresh() {
  // Cached heights depend on where the lines wrap, so a new width makes them all invalid.
  if (measuredWidth_ != viewport()->width()) {
    measuredWidth_ = viewport()->width();
    shown_.clear();
  }
  // Only the entries still listed keep their measured texts.
  std::unordered_set<std::string> listed;
  for (const LogEntry& entry : shownLogEntries(*model_->log)) listed.insert(entry.id.text());
  std::erase_if(shown_, [&](const auto& each) { return !listed.contains(each.first); });
  reloadRows();
}

// Searches only the cells on screen; an entry scrolled out of view gives null.
LogRow* LogList::rowOf(const base::UUID& id) const {
  const std::string text = id.text();
  for (const auto& [index, cell] : cellsOnScreen()) {
    auto* row = static_cast<LogRow*>(cell);
    if (row->id() == text) return row;
  }
  return nullptr;
}

void LogList::resizeEvent(QResizeEvent* event) {
  KeyedRowList::resizeEvent(event);
  // A change of height alone leaves the wrapping as it was and needs no refresh here.
  if (viewport()->width() != measuredWidth_) refresh();
}

// Without an opener each row gets an empty action and does not react to clicks.
LogView::LogView(std::shared_ptr<SharedModel> model, QWidget* parent)
    : LogView(model, new LogList(model), parent) {}

LogView::LogView(std::shared_ptr<SharedModel> model, std::shared_ptr<ScanModel> scan,
                 QWidget* parent)
    : LogView(model,
              new LogList(model,
                          [weak = std::weak_ptr<ScanModel>(scan)](
                              const LogEntry& entry) -> std::function<void()> {
                            const auto held = weak.lock();
                            if (!held) return {};
                            const std::optional<rimvale::ItemPath> path =
                                downloadOfLogEntry(entry, *held->downloadFindings);
                            if (!path) return {};
                            // The path is copied into the action, while the model is held weakly
                            // and looked up again at the click, as it may be gone by then.
                            return [weak, path = *path] {
                              if (const auto again = weak.lock()) again->showDownloadFinding(path);
                            };
                          }),
              parent) {
  // A finding that comes or goes changes which lines open.
  observations_.push_back(scan->downloadFindings.observe([this](const auto&) { refresh(); }));
}

LogView::LogView(std::shared_ptr<SharedModel> model, LogList* list, QWidget* parent)
    : ListArea(Area::log, list, parent), model_(model), list_(list) {
  observations_.push_back(model->log.observe([this](const auto&) { refresh(); }));
  refresh();
}

void LogView::refresh() {
  auto model = model_.lock();
  if (!model) return;
  // An empty log hides the rows through `showRows(false)`, yet the list is still refreshed so that
  // its cached entries are dropped.
  showRows(!model->log->empty());
  list_->refresh();
}

}  // namespace tarvik::screens
