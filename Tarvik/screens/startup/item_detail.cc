/*
 * Builds the whole pane for one startup entry in the constructor, part by part down a single
 * column. The parts come from builder methods that read the stored entry; those with nothing to
 * show return null and are left out. The builders also fill the button pointers and fact lists
 * behind the accessors. After that the one thing that changes is Hold, which followHold keeps in
 * step with two values of the model. The model is held weakly: a click locks it anew and does
 * nothing once it is gone.
 */
#include "Tarvik/screens/startup/item_detail.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleUI/card.h"
#include "CrandleUI/glass_accessible.h"
#include "CrandleUI/literal_text.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/section_label.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/model/date_texts.h"
#include "Tarvik/screens/items/explain.h"
#include "Tarvik/screens/items/item_tile.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/level_badge.h"
#include "Tarvik/screens/items/mono_text.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/symbol_mark.h"
#include "Tarvik/screens/items/title_row.h"
#include "Tarvik/screens/logic/item_detail.h"
#include "Tarvik/screens/logic/scan_findings.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "Tarvik/screens/startup/why_panel.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::FontSpec;
using crandle::ui::Ink;
using crandle::ui::PillButton;
using crandle::ui::PlainText;
using crandle::ui::TwoTone;

constexpr int kDetailPartGap = 16;
constexpr int kDetailBottom = 12;
constexpr int kDetailHeaderGap = 12;
constexpr int kDetailLineGap = 2;
constexpr int kDetailButtonGap = 8;
constexpr int kDetailCardPadding = 16;
constexpr int kDetailFactTitleWidth = 130;
constexpr int kDetailFactSide = 16;
constexpr int kDetailFactTopBottom = 9;
constexpr int kDetailTileSize = 40;
constexpr double kDetailSealSize = 14;

// The mark's box is two pixels larger than the mark, 16 by 16 for a size of 14. It is aligned to
// the top so that it stays beside the first line when the words wrap.
QWidget* sealed(const std::string& words, const TwoTone& sealInk) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(new SymbolMark("checkmark.circle", sealInk, kDetailSealSize,
                                QSize(int(kDetailSealSize) + 2, int(kDetailSealSize) + 2)),
                 0, Qt::AlignTop);
  row->addWidget(wrappedText(words, Fonts::body13, Ink::secondary()), 1);
  return line;
}

}  // namespace

ItemDetail::ItemDetail(std::shared_ptr<ScreensModel> model, StartupEntry entry, QWidget* parent)
    : QScrollArea(parent), model_(model), entry_(std::move(entry)) {
  setFrameShape(QFrame::NoFrame);
  // The content takes the width of the view, so long texts wrap instead of running past an edge
  // that no scroll bar reaches.
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, kDetailBottom);
  column->setSpacing(kDetailPartGap);
  // The order of these calls is the order on screen. A null part is not added at all, so it leaves
  // no double gap between its neighbours.
  column->addWidget(header());
  if (QWidget* state = trustState()) column->addWidget(state);
  if (QWidget* buttons = trustButtons()) column->addWidget(buttons);
  column->addWidget(new WhyPanel(entry_));
  if (entry_.ignored) {
    column->addWidget(wrappedText(Words::ignoredLabel(), Fonts::captionText, Ink::secondary()));
  }
  if (QWidget* handOff = handOffCard()) column->addWidget(handOff);
  if (QWidget* cards = explanations()) column->addWidget(cards);
  column->addWidget(factsPart());
  // Takes up the height left over, so a short detail stays at the top instead of spreading its
  // parts over the pane.
  column->addStretch(1);
  setWidget(content);
  content->setAutoFillBackground(false);  // setWidget turns it on
}

std::vector<std::pair<QString, QString>> ItemDetail::facts() const { return facts_; }

// The badge is passed as a maker and not as a widget: each call returns a new one, read from the
// entry through `this`.
QWidget* ItemDetail::header() {
  auto* tile = new ItemTile(entry_, kDetailTileSize);
  tile->showIcons(model_.lock());
  // The name wraps where the pane is narrow, so none of it is lost.
  return new TitleRow(
      tile, wrappedText(shownText(entry_.item.name()), Fonts::headline15, Ink::primary()),
      {wrappedText(shownText(Words::when(entry_.item)), Fonts::captionText, Ink::secondary())},
      [this] {
        return new LevelBadge(entry_.verdict.level, entry_.changedSinceTrusted(), nullptr,
                              entry_.nothingPinned());
      },
      {.tile = kDetailHeaderGap, .lines = kDetailLineGap, .badge = kDetailButtonGap});
}

// Shows at most one state, and the first that fits wins: the changed card, trusted with nothing
// pinned, trusted as yours, then a script trusted already. The order matters: an entry of level
// `yours` that pinned nothing must get the unwatched line, not the plain trusted one.
QWidget* ItemDetail::trustState() {
  auto model = model_.lock();
  // `pinState` is read only after `changedSinceTrusted` has said yes, so keep the two tests in
  // this order. A changed entry with no recorded change falls through to the states below.
  if (entry_.changedSinceTrusted() && entry_.pinState->change) {
    const PinState::Change& change = *entry_.pinState->change;
    auto* column = new QVBoxLayout;
    column->setSpacing(kDetailButtonGap);
    // The time of a change may be unknown; the line is then given no date at all.
    const std::optional<std::string> on =
        change.at ? std::optional(dateAndTimeText(*change.at)) : std::nullopt;
    column->addWidget(wrappedText(Words::changedLine(shownText(change.file.string()), on),
                                  Fonts::title13, Ink::primary()));
    column->addWidget(
        new MonoText(qText(shownText(change.file.string())), Ink::secondary(), 1, Qt::ElideLeft));
    column->addWidget(wrappedText(Words::changedNote(), Fonts::captionText, Ink::tertiary()));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(kDetailButtonGap);
    // This reads the `worked` level, not the `verdict` level that the badge shows.
    if (entry_.worked.level != Level::known) {
      newVersion_ = plainButton(Words::trustNewVersion());
      connect(newVersion_, &QAbstractButton::clicked, this, [this] {
        if (auto held = model_.lock()) held->askTrustAgain(entry_);
      });
      buttons->addWidget(newVersion_);
    }
    if (!entry_.holdPaths().empty()) {
      hold_ = plainButton(Words::holdName(shownText(entry_.item.name())));
      connect(hold_, &QAbstractButton::clicked, this, [this] {
        if (auto held = model_.lock()) held->holdStartupEntry(entry_);
      });
      // Sets the button's first state now, without waiting for the model to change.
      followHold();
      if (model) {
        // Both watches ignore the value they are given and run the same method, because the
        // button's state depends on the two values together. They are kept as members so that they
        // last as long as the pane.
        busyWatch_ = model->holdingBusy.observe([this](bool) { followHold(); });
        readOnlyWatch_ = model->macReadOnly.observe([this](bool) { followHold(); });
      }
      buttons->addWidget(hold_);
    }
    auto* showFile = plainButton(Words::showInFinder());
    // The path is copied into the handler, since the local name `change` is gone by the time of a
    // click. This shows the changed file; the button beside the facts shows the item itself.
    connect(showFile, &QAbstractButton::clicked, this, [this, file = change.file] {
      if (auto held = model_.lock()) held->reveal(file);
    });
    buttons->addWidget(showFile);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return cardAround(column, kDetailCardPadding);
  }
  if (entry_.trust && entry_.nothingPinned()) return unwatchedState();
  if (entry_.trust && entry_.verdict.level == Level::yours) {
    return sealed(Words::trustedOn(dateAndTimeText(entry_.trust->trusted)), Ink::secondary());
  }
  // The entry has no trust of its own here, so the list is asked about the script it runs. With no
  // list in the model the line is left out.
  if (!entry_.trust && model && model->startup->has_value() &&
      (*model->startup)->runsTrustedScript(entry_)) {
    return sealed(Words::alreadyTrusted(), Ink::tertiary());
  }
  return nullptr;
}

// Call it only with `trust` set, as it reads the date from there. Files that could be pinned now
// decide the shape: with two in `pinFiles` the line gets a button below it, with none the line
// stands alone.
QWidget* ItemDetail::unwatchedState() {
  const bool couldPinNow = !entry_.item.pinFiles.empty();
  QWidget* said =
      sealed(Words::trustedUnwatched(dateAndTimeText(entry_.trust->trusted), couldPinNow),
             Ink::tertiary());
  if (!couldPinNow) return said;
  auto* part = new QWidget;
  auto* column = new QVBoxLayout(part);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kDetailButtonGap);
  column->addWidget(said);
  auto* row = new QHBoxLayout;
  trustAgain_ = plainButton(Words::trustAgain());
  // Asks about this one entry, by the same model call as the This Is Mine button.
  connect(trustAgain_, &QAbstractButton::clicked, this, [this] {
    if (auto held = model_.lock()) held->askTrustSingle(entry_);
  });
  row->addWidget(trustAgain_);
  row->addStretch(1);
  column->addLayout(row);
  return part;
}

QWidget* ItemDetail::trustButtons() {
  if (!showsTrustButtons(entry_)) return nullptr;
  auto model = model_.lock();
  auto* part = new QWidget;
  auto* row = new QHBoxLayout(part);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kDetailButtonGap);
  thisIsMine_ = plainButton(Words::thisIsMine());
  thisIsMine_->setToolTip(qText(Words::thisIsMineHelp()));
  connect(thisIsMine_, &QAbstractButton::clicked, this, [this] {
    if (auto held = model_.lock()) held->askTrustSingle(entry_);
  });
  row->addWidget(thisIsMine_);
  // Points into the model's own value, so it is used only within this call, while `model` keeps
  // that alive. It is null when the model has no list.
  const StartupList* list = model && model->startup->has_value() ? &**model->startup : nullptr;
  if (const auto title = trustLikeThisTitle(entry_, list)) {
    likeThis_ = plainButton(*title);
    // Unlike the button before it, this goes through `askTrust`, not `askTrustSingle`.
    connect(likeThis_, &QAbstractButton::clicked, this, [this] {
      if (auto held = model_.lock()) held->askTrust(entry_);
    });
    row->addWidget(likeThis_);
  }
  row->addStretch(1);
  return part;
}

// Hold is enabled only when the queue is idle and there is no reason against it. Idle on a
// read-only disk gives a disabled button with the reason as help; busy on a writable one gives a
// disabled button without help. Setting the empty text also clears a reason that no longer holds.
void ItemDetail::followHold() {
  const auto model = model_.lock();
  if (!hold_ || !model) return;
  const std::optional<std::string> unavailable = holdUnavailable(*model->macReadOnly);
  hold_->setEnabled(!*model->holdingBusy && !unavailable);
  hold_->setToolTip(unavailable ? qText(*unavailable) : QString());
}

QWidget* ItemDetail::handOffCard() {
  const auto handoff = handOff(entry_);
  const auto model = model_.lock();
  // Where this computer has no tool to hand the app to, there is nothing to offer.
  if (!handoff || !model || !model->system.mac.hasSibling || !model->system.mac.hasSibling())
    return nullptr;
  auto* row = new QHBoxLayout;
  row->setSpacing(kDetailHeaderGap);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(kDetailLineGap);
  texts->addWidget(wrappedText(handoff->title, Fonts::title13, Ink::primary()));
  texts->addWidget(wrappedText(Words::handoffLine(), Fonts::captionText, Ink::secondary()));
  row->addLayout(texts, 1);
  row->addSpacing(kDetailButtonGap);
  rimvale_ = plainButton(Words::openRimvale());
  // The address is copied into the handler, and `openSibling` is tested before the call because it
  // may not be set.
  connect(rimvale_, &QAbstractButton::clicked, this, [this, url = handoff->url] {
    auto held = model_.lock();
    if (held && held->system.mac.openSibling) held->system.mac.openSibling(url);
  });
  row->addWidget(rimvale_, 0, Qt::AlignVCenter);
  return cardAround(row, kDetailCardPadding);
}

// The card on what Hold does depends on the first one: where `showsDoesNotKnow` says no, neither
// is shown.
QWidget* ItemDetail::explanations() {
  if (!showsDoesNotKnow(entry_)) return nullptr;
  auto* part = new QWidget;
  auto* column = new QVBoxLayout(part);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kDetailHeaderGap);
  column->addWidget(new Explain(qText(Words::doesNotKnowTitle()), qText(Words::doesNotKnowLine())));
  if (showsWhatHoldDoes(entry_)) {
    column->addWidget(new Explain(qText(Words::holdTitle()), qText(Words::holdStartupLine())));
  }
  return part;
}

// Appends one entry to `facts_` and one to `factLines_` for each row, so the same index means the
// same fact in both. It must run once only, or the rows would be listed twice.
QWidget* ItemDetail::factsPart() {
  auto model = model_.lock();
  auto* part = new QWidget;
  auto* column = new QVBoxLayout(part);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kDetailButtonGap);
  auto* head = new QHBoxLayout;
  head->addWidget(new crandle::ui::SectionLabel(qText(Words::theFacts())), 0, Qt::AlignBottom);
  head->addStretch(1);
  reveal_ = plainButton(Words::showInFinder());
  // The button is disabled, not left out, when the item cannot be shown, so `reveal_` is set
  // either way.
  reveal_->setEnabled(canReveal(entry_.item));
  connect(reveal_, &QAbstractButton::clicked, this, [this] {
    if (auto held = model_.lock()) held->revealItem(entry_.item);
  });
  head->addWidget(reveal_);
  column->addLayout(head);

  auto* rows = new QVBoxLayout;
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  const StartupList* list = model && model->startup->has_value() ? &**model->startup : nullptr;
  for (const Fact& fact : factRows(entry_, list)) {
    // One element for assistive tools, named by its title and value.
    auto* line = new QWidget;
    line->setAccessibleName(qText(fact.title) + ", " + qText(fact.value));
    crandle::ui::markAsOneText(line);
    factLines_.push_back(line);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(kDetailFactSide, kDetailFactTopBottom, kDetailFactSide,
                            kDetailFactTopBottom);
    row->setSpacing(kDetailHeaderGap);
    auto* title = wrappedText(fact.title, Fonts::captionText, Ink::secondary(), 1);
    // One width for all titles lines the values up: each starts 16 + 130 + 12 = 158 pixels from
    // the left edge of its row.
    title->setFixedWidth(kDetailFactTitleWidth);
    row->addWidget(title, 0, Qt::AlignTop);
    // A mono value stays on one line and loses its start when too long, which keeps the end of a
    // path readable; other values wrap. The cast gives both branches one type.
    QWidget* value = fact.mono ? static_cast<QWidget*>(new MonoText(
                                     qText(fact.value), Ink::primary(), 1, Qt::ElideLeft))
                               : wrappedText(fact.value, Fonts::body13, Ink::primary(), 1);
    row->addWidget(value, 1);
    rows->addWidget(line);
    // Keeps the full value, even where the row shows it shortened.
    facts_.emplace_back(qText(fact.title), qText(fact.value));
  }
  auto* card = new crandle::ui::Card(crandle::ui::Radius::card);
  card->setLayout(rows);
  column->addWidget(card);
  return part;
}

}  // namespace tarvik::screens
