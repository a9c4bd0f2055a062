/*
 * Builds the content of one access tab and makes its rows only as far down as the scroll position
 * calls for. The constructor lays out a block for each section, and `setTab` brings titles, counts
 * and built rows in line with a new tab. `buildRows` then appends missing rows from the model's
 * board, as it does again when the scroll bar moves. All of this rests on `built` holding the
 * first entries of its section in order, so that its size tells where to go on.
 */
#include "Tarvik/screens/access/access_tab.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "CrandleUI/card.h"
#include "CrandleUI/hairline.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/section_label.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/screens/access/access_row.h"
#include "Tarvik/screens/access/seen.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/access_screen.h"
#include "base/enum_table.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr int kTabInset = 4;
constexpr int kTabGap = 8;
// Before the first layout the scroll view may not know its height yet.
constexpr int kTabLeastViewport = 640;

// A note under `column`'s last piece, inset at both sides.
crandle::ui::PlainText* addNote(QBoxLayout* column, const std::string& words) {
  auto* text = wrappedText(words, Fonts::captionText, Ink::tertiary());
  auto* row = new QHBoxLayout;
  row->setContentsMargins(kTabInset, 0, kTabInset, 0);
  row->addWidget(text);
  column->addLayout(row);
  return text;
}

}  // namespace

// A row on the card, with the hairline that stands before it unless it comes first.
struct AccessTabContent::RowSlot {
  // `holder` is the parent of the other two, so deleting it deletes the whole slot.
  QWidget* holder;
  crandle::ui::Hairline* hairline;
  AccessRow* row;
};

// `count` may exceed the size of `built`, since rows further down wait until the scroll view nears
// them.
struct AccessTabContent::Block {
  AccessSectionKind section;
  std::size_t count = 0;       // entries in the section of the board shown
  std::vector<RowSlot> built;  // the first entries, in order
  QWidget* holder = nullptr;
  QWidget* title = nullptr;
  crandle::ui::SectionLabel* label = nullptr;
  std::string titleText;  // as the catalog gives it; the label shows it in capitals
  crandle::ui::PlainText* note = nullptr;
  crandle::ui::Card* card = nullptr;
  QVBoxLayout* rows = nullptr;
};

AccessTabContent::AccessTabContent(std::shared_ptr<ScreensModel> model, const AccessTab& tab,
                                   QWidget* parent)
    : QWidget(parent), model_(model), kind_(tab.kind) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kTabGap);
  for (const AccessSectionKind section : base::allCases<AccessSectionKind>()) {
    auto block = std::make_unique<Block>();
    block->section = section;
    block->holder = new QWidget;
    auto* inside = new QVBoxLayout(block->holder);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(kTabGap);
    block->title = new QWidget;
    auto* titleRow = new QHBoxLayout(block->title);
    titleRow->setContentsMargins(kTabInset, kTabInset, kTabInset, 0);
    block->label = new crandle::ui::SectionLabel(QString());
    titleRow->addWidget(block->label);
    titleRow->addStretch(1);
    inside->addWidget(block->title);
    if (const auto words = sectionNote(section)) {
      block->note = addNote(inside, *words);
    }
    block->card = new crandle::ui::Card(crandle::ui::Radius::card);
    block->rows = new QVBoxLayout(block->card);
    block->rows->setContentsMargins(0, 0, 0, 0);
    block->rows->setSpacing(0);
    inside->addWidget(block->card);
    column->addWidget(block->holder);
    blocks_.push_back(std::move(block));
  }
  if (const auto device = seenDevice(tab.kind)) {
    seen_ = new Seen(model, *device);
    column->addWidget(seen_);
  }
  unreadable_ = addNote(column, "");
  column->addStretch(1);
  // Last, because it writes to the labels and to `unreadable_`, which must exist by then.
  setTab(tab);
}

// Call it once, when the scroll view already holds this content: each call adds another
// connection. Scrolling back drops no rows, as `buildRows` only appends.
void AccessTabContent::followScroll(QScrollArea* scroll) {
  scroll_ = scroll;
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { buildRows(rowsWanted()); });
  buildRows(rowsWanted());
  askForLayout();
}

void AccessTabContent::askForLayout() {
  // The scroll view fits its content only on a layout request of its own, and the one the
  // content sends its parent (the viewport) never reaches it: on the next turn, once the new
  // rows count in the layout, setting the resizable flag again refits the content.
  if (scroll_ == nullptr || refitQueued_) return;
  // Several changes in one turn share one refit.
  refitQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    refitQueued_ = false;
    scroll_->setWidgetResizable(true);
  });
}

// Defined where `Block` is complete, which the `unique_ptr`s in `blocks_` need to delete it.
AccessTabContent::~AccessTabContent() = default;

// `tab` should come from the board the model holds now: titles, counts and rows already built
// follow `tab`, but `buildRows` at the end reads further rows through `entriesOf`.
void AccessTabContent::setTab(const AccessTab& tab) {
  auto model = model_.lock();
  if (!model) return;
  for (const auto& block : blocks_) {
    const std::vector<AccessEntry>& entries = tab.section(block->section);
    std::string title = sectionTitle(block->section, entries.size());
    if (block->titleText != title) {
      // The label's text is fixed; a new count takes a new label.
      auto* label = new crandle::ui::SectionLabel(qText(title));
      // `replaceWidget` hands back the old layout item, which the caller owns; the old label is a
      // separate object and is deleted after it.
      delete block->title->layout()->replaceWidget(block->label, label);
      delete block->label;
      block->label = label;
      block->titleText = std::move(title);
    }
    if (showsAlready(*block, entries)) continue;
    updateRows(*block, entries, model->accessAt);
    askForLayout();
  }
  const std::size_t unreadable = *model->access ? (*model->access)->unreadable.size() : 0;
  const auto words = screens::unreadableNote(tab.kind, unreadable);
  unreadable_->setText(qText(words.value_or("")));
  unreadable_->setHidden(!words);
  // `updateRows` makes no more rows than were built before, so a section that grew from 3 entries
  // to 10 still has 3 here; the rest follow as far as the view needs them.
  buildRows(rowsWanted());
}

// The hidden test matters for a block never placed: with no entries its count of 0 already
// matches, but its holder is not hidden yet, so `place` still has to run.
bool AccessTabContent::showsAlready(const Block& block,
                                    const std::vector<AccessEntry>& entries) const {
  // Only the built rows are compared, so an unchanged tab costs what is on screen.
  if (block.count != entries.size() || block.holder->isHidden() != entries.empty()) return false;
  for (std::size_t i = 0; i < block.built.size(); ++i) {
    if (!(block.built[i].row->entry() == entries[i])) return false;
  }
  return true;
}

// The reference points into the model's board and holds only until that board is replaced; `none`
// is static so that the empty case can return a reference too.
const std::vector<AccessEntry>& AccessTabContent::entriesOf(const Block& block) const {
  static const std::vector<AccessEntry> none;
  const auto model = model_.lock();
  if (!model || !*model->accessBoard) return none;
  return (*model->accessBoard)->tab(kind_).section(block.section);
}

// Matches old and new rows by id, so ids must be unique within a section. With A, B, C built and
// entries B, D, A, E, `keep` is 3: B and A are reused, D is made, C is deleted and E is left to
// `buildRows`.
void AccessTabContent::updateRows(Block& block, const std::vector<AccessEntry>& entries,
                                  base::Date now) {
  std::map<std::string, RowSlot> old;
  for (const RowSlot& slot : block.built) old.emplace(slot.row->entry().id(), slot);
  const std::size_t keep = std::min(block.built.size(), entries.size());
  block.built.clear();
  block.count = entries.size();
  for (std::size_t i = 0; i < keep; ++i) {
    const auto found = old.find(entries[i].id());
    if (found == old.end()) {
      makeRow(block, entries[i]);
      continue;
    }
    found->second.row->setEntry(entries[i], now);
    block.built.push_back(found->second);
    old.erase(found);
  }
  for (auto& [id, slot] : old) delete slot.holder;
  place(block);
}

// Appends the slot to `built` but not to the card: the holder has no parent until `place` runs, so
// callers must call that afterwards.
AccessRow* AccessTabContent::makeRow(Block& block, const AccessEntry& entry) {
  auto model = model_.lock();
  auto* holder = new QWidget;
  auto* stack = new QVBoxLayout(holder);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  auto* hairline = new crandle::ui::Hairline(kHairlineInset);
  hairline->setFixedHeight(1);
  stack->addWidget(hairline);
  auto* row = new AccessRow(model, kind_, entry, model ? model->accessAt : base::Date());
  stack->addWidget(row);
  block.built.push_back({holder, hairline, row});
  ++rowsMade_;
  return row;
}

// Lays out the slots afresh in the order of `built`. Deleting a layout item leaves its widget
// alone, so reused holders keep their state.
void AccessTabContent::place(Block& block) {
  while (block.rows->count() > 0) delete block.rows->takeAt(0);
  for (std::size_t i = 0; i < block.built.size(); ++i) {
    block.built[i].hairline->setHidden(i == 0);
    block.rows->addWidget(block.built[i].holder);
    // A layout shows a row added to a shown card only a turn later; until then it takes no
    // room, so it is shown at once.
    if (isVisible()) block.built[i].holder->show();
  }
  // Goes by `count`, not by `built`: a section with entries but no rows yet still shows its title.
  block.holder->setHidden(block.count == 0);
}

// `count` runs over all sections and includes rows built earlier. With 30 wanted and sections of
// 20 and 25 entries, the first gets all 20 rows and the second its first 10.
void AccessTabContent::buildRows(std::size_t wanted) {
  std::size_t count = 0;
  bool grew = false;
  for (const auto& block : blocks_) {
    const std::size_t before = block->built.size();
    const std::vector<AccessEntry>& entries = entriesOf(*block);
    for (std::size_t i = 0; i < entries.size() && count < wanted; ++i, ++count) {
      if (i >= block->built.size()) makeRow(*block, entries[i]);
    }
    if (block->built.size() != before) {
      place(*block);
      grew = true;
    }
    if (count >= wanted) break;
  }
  if (grew) askForLayout();
}

void AccessTabContent::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  askForLayout();
}

// Dividing by the least row height gives at least as many rows as fit, and the 1 covers a row cut
// at the edge. Without a scroll view that is 1280 / 50 + 1 = 26; scrolled to 1000 in a viewport of
// 700, it is 2400 / 50 + 1 = 49.
std::size_t AccessTabContent::rowsWanted() const {
  if (scroll_ == nullptr) return 2 * kTabLeastViewport / kLeastRowHeight + 1;
  const int viewport = std::max(scroll_->viewport()->height(), kTabLeastViewport);
  const int bottom = scroll_->verticalScrollBar()->value() + 2 * viewport;
  return static_cast<std::size_t>(bottom / kLeastRowHeight + 1);
}

crandle::ui::PlainText* AccessTabContent::note(AccessSectionKind section) const {
  for (const auto& block : blocks_)
    if (block->section == section && block->count > 0) return block->note;
  return nullptr;
}

// `setTab` deletes this label when the title's words change, so do not keep the pointer.
QWidget* AccessTabContent::title(AccessSectionKind section) const {
  for (const auto& block : blocks_)
    if (block->section == section && block->count > 0) return block->label;
  return nullptr;
}

std::optional<std::string> AccessTabContent::titleText(AccessSectionKind section) const {
  for (const auto& block : blocks_)
    if (block->section == section && block->count > 0) return block->titleText;
  return std::nullopt;
}

QWidget* AccessTabContent::card(AccessSectionKind section) const {
  for (const auto& block : blocks_)
    if (block->section == section && block->count > 0) return block->card;
  return nullptr;
}

std::vector<AccessRow*> AccessTabContent::rows(AccessSectionKind section) const {
  std::vector<AccessRow*> rows;
  for (const auto& block : blocks_) {
    if (block->section != section) continue;
    for (const RowSlot& slot : block->built) rows.push_back(slot.row);
  }
  return rows;
}

std::vector<AccessRow*> AccessTabContent::builtRows() const {
  std::vector<AccessRow*> rows;
  for (const auto& block : blocks_)
    for (const RowSlot& slot : block->built) rows.push_back(slot.row);
  return rows;
}

}  // namespace tarvik::screens
