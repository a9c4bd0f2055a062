/*
 * Builds live samples of the kit's flow widgets and wires them so that input changes some state
 * and the widgets follow it. Where several widgets work on one value, it sits in a shared object
 * that their lambdas capture, which keeps it alive after the building function returns. In the
 * list sample a change to the selection reaches its watchers, which repaint the rows and replace
 * the bulk bar. A watch lasts as long as its ticket, so the tickets are tied to the widgets their
 * callbacks touch.
 */
#include "tools/crandle-gallery/flow_sections.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "CrandleUI/action_bar.h"
#include "CrandleUI/area_sidebar.h"
#include "CrandleUI/bulk_bar.h"
#include "CrandleUI/counted_confirm.h"
#include "CrandleUI/done_card.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/selectable_list.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/undo_line.h"

namespace crandle::ui::gallery {
namespace {

// Takes a layout that has no widget yet; setLayout gives it to the holder, so widgets added later
// become the holder's children. The caller may therefore fill the layout after this call.
QWidget* holderOf(QBoxLayout* layout) {
  auto* holder = new QWidget;
  holder->setLayout(layout);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  return holder;
}

// Rows drawn from the selection: a tick box's look for each ticked row, the current row lit.
class TickRows final : public QWidget {
 public:
  using Selection = Observed<ListSelection<std::string>>;
  explicit TickRows(std::shared_ptr<Selection> selection) : selection_(std::move(selection)) {
    // Room for five rows of 22 px, 110 px in all, to match the five rows listPieces puts in the
    // selection. More rows there need a larger figure here, since painting doesn't resize the
    // widget.
    setMinimumHeight(5 * 22);
    // The callback holds a bare pointer to this widget, so the ticket is kept as a member and goes
    // when the widget does.
    watch_ = selection_->watch([this](const auto&) { update(); });
  }

 protected:
  // Paints straight from the selection and keeps no copy of it. Rows are stacked from the top at
  // 22 px each: the third starts at y 44 and its box at y 49.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& value = selection_->get();
    int y = 0;
    for (const std::string& row : value.rows()) {
      const QRect line(0, y, width(), 22);
      // The highlight is filled first so that the box and the text land on top of it.
      if (value.current() == row) painter.fillRect(line, tokenColor(Surface::control(), this));
      const QRectF box(6, y + 5, 12, 12);
      painter.setPen(QPen(tokenColor(Surface::controlStroke(), this), 1));
      // The brush is set for each row, also when unticked; otherwise a ticked row's fill would
      // carry over to the rows below.
      painter.setBrush(value.selected().contains(row)
                           ? QBrush(tokenColor(UiEnv::accent(this).ink, this))
                           : QBrush(Qt::NoBrush));
      painter.drawRoundedRect(box, 3, 3);
      painter.setPen(tokenColor(Ink::primary(), this));
      // The box ends at x 18, so an inset of 26 leaves 8 px between it and the text.
      painter.drawText(line.adjusted(26, 0, 0, 0), Qt::AlignVCenter, QString::fromStdString(row));
      y += 22;
    }
  }

 private:
  std::shared_ptr<Selection> selection_;
  // Declared after the selection, so it is destroyed first, while the selection is still held.
  std::unique_ptr<WatchTicket> watch_;
};

// Keeps a watch for as long as the widget it hangs on.
class WatchKeeper final : public QObject {
 public:
  // Becomes a child of the owner, so Qt deletes it with the owner and the ticket is released then;
  // nobody needs to keep a pointer to it.
  WatchKeeper(QObject* owner, std::unique_ptr<WatchTicket> ticket)
      : QObject(owner), ticket_(std::move(ticket)) {}

 private:
  std::unique_ptr<WatchTicket> ticket_;
};

}  // namespace

QWidget* shellPieces() {
  auto selection = std::make_shared<AreaSidebar::Selection>("status");
  // The click handler below reaches the "held" area by its position, so that entry has to stay
  // fourth and keep a count.
  std::vector<FlowArea> areas{
      {"status", "Status", "checkmark.circle.fill", std::nullopt, std::nullopt, "", 0},
      {"scan", "Scan", "magnifyingglass", AreaBusy::fraction(0.5), std::nullopt, "", 0},
      {"startup", "Startup", "key.fill", AreaBusy::unknown(), std::nullopt, "", 0},
      {"held", "Held", "arrow.uturn.backward", std::nullopt, 3, "3 held", 0},
  };
  auto* sidebar = new AreaSidebar(areas, selection, std::nullopt, std::nullopt);
  sidebar->setFixedHeight(300);
  auto* bump = new PillButton("Land one", false, false);
  // Copies the areas, changes the copy and hands it back, which is how the sidebar learns of the
  // change. The first click turns 3 into 4, the spoken text into "4 held" and the bumps from 0 to
  // 1. The sidebar is the connection's context, so the handler ends with it.
  QObject::connect(bump, &QAbstractButton::clicked, sidebar, [sidebar] {
    auto next = sidebar->areas();
    // The count is optional and is read here without a check, which holds because the area starts
    // with 3 and is only ever raised.
    next[3].count = *next[3].count + 1;
    next[3].countSpoken = QString::number(*next[3].count) + " held";
    ++next[3].bumps;
    sidebar->setAreas(next);
  });
  auto* bars = new QVBoxLayout;
  bars->addWidget(new ActionBar("3 startup items will be held", "Hold", true, true, std::nullopt,
                                ActionBar::Note{"Why these?", "Explains the choice", [] {}},
                                [] {}));
  // The same bar in its busy form, with a label, a fixed fraction of 0.4 and an empty lambda.
  bars->addWidget(new ActionBar(
      "", "Hold", true, true, ActionBar::Busy{"Holding 3 items", 0.4, [] {}}, std::nullopt, [] {}));
  bars->addWidget(bump, 0, Qt::AlignLeft);
  bars->addStretch();
  auto* row = new QHBoxLayout;
  auto* holder = holderOf(row);
  row->addWidget(sidebar);
  // The stretch factor gives the bars the spare width, while the sidebar keeps its own.
  row->addLayout(bars, 1);
  return holder;
}

QWidget* donePieces() {
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  // Makes a card and adds it to the column. It is a lambda so that the first card and each rerun
  // are built from the same data.
  const auto make = [column, holder] {
    // The formatter gets a double and cuts off the fraction, so 3.7 reads "3 held".
    auto* card = new DoneCard(
        7, [](double n) { return QString::number(static_cast<int>(n)) + " held"; },
        "Held items wait in the held area.",
        {{"Lantern Helper", "in use by another app"}, {"Old Agent", "not yours to move"}},
        UiEnv::macCalls(holder).board, [] {}, {"Done", [] {}}, holder);
    column->addWidget(card, 0, Qt::AlignHCenter);
    return card;
  };
  DoneCard* card = make();
  auto* again = new PillButton("Run again", false, false);
  // The lambda is mutable because it replaces its own copy of the card pointer: the next click
  // must remove the newest card, not the first one.
  QObject::connect(again, &QAbstractButton::clicked, holder, [card, make]() mutable {
    card->deleteLater();
    card = make();
  });
  column->addWidget(again, 0, Qt::AlignLeft);
  return holder;
}

// A press on an ask button hands a question to one of two pending slots, and the presenter
// attached to that slot shows it. Confirming sets the note, which the undo line displays. The hold
// button skips the question and sets the note directly.
QWidget* questionPieces() {
  auto* host = new QWidget;
  host->setMinimumHeight(260);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  // Each form has its own slot, so a question asked in place doesn't also open the sheet.
  auto inPlace = std::make_shared<CountedConfirm::Pending>();
  auto sheet = std::make_shared<CountedConfirm::Pending>();
  auto note = std::make_shared<UndoNote::Binding>();
  // Both presenters sit on the same host; the last flag chooses in place or sheet.
  confirmCount(host, inPlace, true);
  confirmCount(host, sheet, false);
  undoLine(host, note, true, true);
  auto* askHere = new PillButton("Ask in place", false, false);
  auto* askSheet = new PillButton("Ask in a sheet", false, false);
  auto* hold = new PillButton("Hold 3 items", true, false);
  // Builds a fresh question for each press. The count of 3 is passed apart from the title and the
  // note's text, so the three have to be changed together.
  const auto question = [note](const char* title) {
    return CountedConfirm(3, title, "They leave the held area and the disk for good.", "Delete",
                          true, [note] { note->set(UndoNote("3 held items deleted", [] {})); });
  };
  // Capturing by value copies the shared pointers into the handler, which keeps the slot and the
  // note alive after this function returns.
  QObject::connect(askHere, &QAbstractButton::clicked, host,
                   [=] { question("Delete 3 held items?").ask(*inPlace); });
  QObject::connect(askSheet, &QAbstractButton::clicked, host,
                   [=] { question("Delete 3 held items?").ask(*sheet); });
  QObject::connect(hold, &QAbstractButton::clicked, host,
                   [note] { note->set(UndoNote("3 startup items held", [] {})); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(askHere);
  buttons->addWidget(askSheet);
  buttons->addWidget(hold);
  buttons->addStretch();
  column->addLayout(buttons);
  column->addStretch();
  return host;
}

QWidget* listPieces() {
  using Selection = ListSelection<std::string>;
  Selection start(Selection::Kind::ticks);
  start.update({"Lantern Helper", "Old Agent", "Updater", "Sync Daemon", "Menu Clock"});
  // The starting value is filled before it is wrapped, so no watcher needs to see it arrive.
  auto selection = std::make_shared<Observed<Selection>>(start);
  auto focus = std::make_shared<Observed<bool>>(false);
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  // The same rule goes to the list and to the bar's select-all, so both refuse the same row. With
  // "Menu Clock" left out, select-all ticks four of the five rows.
  const auto tickable = [](const std::string& row) { return row != "Menu Clock"; };
  // The bar has a layout of its own, so each new one lands above the list and not at the end of
  // the column.
  auto* barSlot = new QVBoxLayout;
  column->addLayout(barSlot);
  auto* list =
      selectableList<std::string>(new TickRows(selection), selection, focus, tickable, std::nullopt,
                                  std::nullopt, std::nullopt, ListLayout::column());
  column->addWidget(list);
  // A new bar on every change, as the bar keeps no state.
  const auto rebuild = [=] {
    // The old bar may be inside its own button's click: it goes once that is over.
    while (QLayoutItem* old = barSlot->takeAt(0)) {
      // Taking the item out of the layout doesn't hide its widget, and deleteLater leaves it alive
      // for a while; without this the old bar could show beside the new one.
      old->widget()->hide();
      old->widget()->deleteLater();
      delete old;
    }
    const Selection& value = selection->get();
    barSlot->addWidget(new BulkBar(
        static_cast<std::int64_t>(value.selected().size()),
        static_cast<std::int64_t>(value.rows().size()), std::nullopt, Untick::all,
        [selection, tickable] {
          // Changes a copy and sets it back: set is what reaches the watchers, and through them
          // the rows and the next bar.
          Selection next = selection->get();
          next.selectAll(tickable);
          selection->set(next);
        },
        [selection] {
          Selection next = selection->get();
          next.selectNone();
          selection->set(next);
        },
        nullptr));
  };
  rebuild();
  // The callback uses the bar's layout by bare pointer, so the watch is tied to the holder that
  // owns that layout.
  new WatchKeeper(holder, selection->watch([rebuild](const auto&) { rebuild(); }));
  return holder;
}

}  // namespace crandle::ui::gallery
