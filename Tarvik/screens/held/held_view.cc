/*
 * Shows the model's held files, followed by the stray entries of the holding folder, as one
 * recycled list. The view observes the model's published values, and a change leads to a refresh
 * that reloads the list and then picks rows, reading text or warning. Clicks run the other way,
 * from a row's callbacks to the model, whose changes come back through those observations. The
 * view also remembers which groups had Put Back pressed, so that their leaving can be animated.
 */
#include "Tarvik/screens/held/held_view.h"

#include <QEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>

#include "Tarvik/model/areas/held_model.h"
#include "Tarvik/screens/held/held_row.h"
#include "Tarvik/screens/items/snappy_change.h"
#include "Tarvik/screens/logic/held_screen.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

// The cells of this list are made in cellFor, as HeldRow, so the cast needs no check.
const HeldRow& heldRowOf(const crandle::ui::RecycledCell& cell) {
  return static_cast<const HeldRow&>(cell);
}

// The row id of an entry that is no held item, never a held file's id.
std::string strayID(const HeldSurvey::Stray& stray) { return "stray|" + stray.path.string(); }

}  // namespace

// frames_ reads model_, not the moved-from parameter, which relies on model_ being declared before
// it. The sizer gets no actions, since it is never shown or clicked.
HeldList::HeldList(std::shared_ptr<HeldModel> model, QWidget* parent)
    : KeyedRowList(parent),
      model_(std::move(model)),
      sizer_(new HeldRow(this, {})),
      frames_(model_->motion) {
  sizer_->hide();
}

// Null means the row is past the held files and belongs to a stray entry. The pointer leads into
// the model's own list, so use it at once and don't keep it.
const HeldItem* HeldList::itemAt(int row) const {
  const auto index = static_cast<std::size_t>(row);
  return index < model_->held->size() ? &(*model_->held)[index] : nullptr;
}

// Call it only for rows where itemAt gives null and that lie below rowCount; nothing is checked
// here. With 3 held files and 2 strays, row 4 is stray 4 - 3 = 1.
const HeldSurvey::Stray& HeldList::strayAt(int row) const {
  return (*model_->heldStrays)[static_cast<std::size_t>(row) - model_->held->size()];
}

int HeldList::rowCount() {
  return static_cast<int>(model_->held->size() + model_->heldStrays->size());
}

// Measuring goes through the same fill as drawing, so both work from the same look.
double HeldList::rowHeightAt(int row) {
  // The row as it will show, at the list's width: its texts wrap.
  fill(*sizer_, row);
  return sizer_->heightAt(viewport()->width());
}

void HeldList::fill(HeldRow& row, int index) const {
  const HeldItem* item = itemAt(index);
  if (!item) {
    const HeldSurvey::Stray& stray = strayAt(index);
    row.fill(stray, strayRowLook(stray), static_cast<std::size_t>(index));
    return;
  }
  const auto issue = model_->heldIssues->find(item->id.text());
  HeldRowLook look =
      heldRowLook(*item, model_->sources.now(), model_->settings->keepHeld,
                  issue == model_->heldIssues->end() ? std::nullopt : std::optional(issue->second),
                  model_->heldItemFolder(*item));
  // Replaces the title afterwards because this one depends on the other held files as well as on
  // the item.
  look.title = heldRowTitle(*item, *model_->held);
  row.fill(*item, look, static_cast<std::size_t>(index), *model_->holdingBusy,
           model_->motion->arriving->contains(item->id.text()));
}

void HeldList::resizeEvent(QResizeEvent* event) {
  // True for any change of width, narrower included. A change of height alone leaves the wrapping,
  // and so the row heights, as they were.
  const bool wider = event->oldSize().width() != event->size().width();
  KeyedRowList::resizeEvent(event);
  if (wider) reloadRows();  // the rows' texts wrap anew
}

std::string HeldList::rowId(int row) const {
  const HeldItem* item = itemAt(row);
  return item ? item->id.text() : strayID(strayAt(row));
}

// Must give the id that rowId gives for the row the cell was filled with, so both build stray ids
// through strayID. A cell not yet filled has an empty id.
std::string HeldList::cellId(const crandle::ui::RecycledCell& cell) const {
  const HeldRow& row = heldRowOf(cell);
  if (row.stray()) return strayID(*row.stray());
  return row.item() ? row.item()->id.text() : std::string();
}

// The callbacks are set once, when a cell is made, and receive the row's item at the click, so a
// recycled cell only needs filling again.
crandle::ui::RecycledCell* HeldList::cellFor(int index) {
  auto* row = static_cast<HeldRow*>(takeBackCell(HeldRow::kKind, index));
  if (!row) {
    const std::weak_ptr<HeldModel> weak = model_;
    row = new HeldRow(viewport(),
                      {.putBack =
                           [this, weak](const HeldItem& item) {
                             // Runs before the model is asked, so the view has noted the group by
                             // the time a held list without it can be published. Noted later, the
                             // rows would leave without the motion.
                             if (onPutBack_) onPutBack_(item);
                             if (auto model = weak.lock()) model->putBackHeld(item);
                           },
                       .deleteForGood =
                           [weak](const HeldItem& item) {
                             if (auto model = weak.lock())
                               model->confirmDeleteForGood(heldGroupOf(*model->held, item));
                           },
                       .putBackBeside =
                           [weak](const HeldItem& item) {
                             if (auto model = weak.lock()) model->putBackHeldBeside(item);
                           },
                       .show =
                           [weak](const HeldItem& item) {
                             if (auto model = weak.lock()) model->showHeld(item);
                           },
                       .showEntry =
                           [weak](const rimvale::ItemPath& entry) {
                             if (auto model = weak.lock()) model->showHeldEntry(entry);
                           }});
  }
  fill(*row, index);
  return row;
}

void HeldList::refresh() {
  reloadRows();
  reportFrames(this);
}

// Null also when the file is held but scrolled out of view, since it then has no cell.
HeldRow* HeldList::rowOf(const base::UUID& id) const {
  for (const auto& [index, cell] : cellsOnScreen()) {
    auto* row = static_cast<HeldRow*>(cell);
    if (row->item() && row->item()->id == id) return row;
  }
  return nullptr;
}

void HeldList::reportFrames(const QObject* later) {
  std::vector<std::pair<std::string, const QWidget*>> rows;
  // A hidden list reports no rows, so those reported earlier count as having left.
  if (isVisible())
    for (const auto& [index, cell] : cellsOnScreen()) rows.emplace_back(cellId(*cell), cell);
  frames_.report(rows, later);
}

bool HeldList::event(QEvent* event) {
  const bool handled = KeyedRowList::event(event);
  // The base handles the event first, so the frames are read after the rows have moved. Scrolling
  // below keeps the same order.
  if (movesRows(event->type())) reportFrames();
  return handled;
}

void HeldList::scrollContentsBy(int dx, int dy) {
  KeyedRowList::scrollContentsBy(dx, dy);
  reportFrames();
}

// The list is made before the base is constructed, because ListArea takes it as an argument; the
// private constructor then keeps the same pointer.
HeldView::HeldView(std::shared_ptr<HeldModel> model, QWidget* parent)
    : HeldView(model, new HeldList(model), parent) {}

HeldView::HeldView(std::shared_ptr<HeldModel> model, HeldList* list, QWidget* parent)
    : ListArea(Area::held, list, parent), model_(model), list_(list) {
  const auto shown = [this](const auto&) { refresh(); };
  list_->onPutBack([this](const HeldItem& item) { puttingBack_.insert(item.group.text()); });
  // Held files get their own handler because a change here can take away the rows of a group being
  // put back; the other values just refresh.
  observations_.push_back(model->held.observe([this](const auto&) { followHeld(); }));
  observations_.push_back(model->heldIssues.observe(shown));
  observations_.push_back(model->heldStrays.observe(shown));
  observations_.push_back(model->heldRead.observe(shown));
  observations_.push_back(model->heldUnopened.observe(shown));
  observations_.push_back(model->settings.observe(shown));
  observations_.push_back(model->holdingBusy.observe([this](bool busy) {
    // The queue ran dry: a group still held was not put back.
    if (!busy) puttingBack_.clear();
    refresh();
  }));
  observations_.push_back(model->motion->arriving.observe(shown));
  refresh();
}

void HeldView::showEvent(QShowEvent* event) {
  ListArea::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored, and don't mean that the user came to this area.
  if (event->spontaneous()) return;
  if (auto model = model_.lock()) model->expireHeldItems();
}

void HeldView::followHeld() {
  auto model = model_.lock();
  if (!model) return;
  // The test also forgets the groups it finds gone, so it must run once per published list; asked
  // again with the same list it answers false.
  if (putBackLeft(*model->held)) {
    changeUnderSnappy(this, [this] { refresh(); });
  } else {
    refresh();
  }
}

// A group has left only when none of its files is held. With groups A and B pressed and one file
// of A still held, B is erased, A stays, and the count of 1 gives true.
bool HeldView::putBackLeft(const std::vector<HeldItem>& held) {
  return std::erase_if(puttingBack_, [&held](const std::string& group) {
           return std::ranges::none_of(
               held, [&group](const HeldItem& item) { return item.group.text() == group; });
         }) > 0;
}

void HeldView::refresh() {
  auto model = model_.lock();
  if (!model) return;
  // The list first: the frames of rows that left stay until the model's flights took them.
  list_->refresh();
  if (!*model->heldRead) return showReading(Words::heldReading());
  const bool any = !model->held->empty() || !model->heldStrays->empty();
  // The warning gives way to any row there is to show. The first dereference reads the published
  // value, the second the optional inside it, which the condition has just found set.
  if (!any && *model->heldUnopened) return showWarning(Words::heldUnopened(**model->heldUnopened));
  showRows(any);
}

}  // namespace tarvik::screens
