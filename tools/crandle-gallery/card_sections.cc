/*
 * Builds sample widgets for the kit's cards, drop surface and choosers from fixed example data.
 * Each public function returns a new widget with no parent, so the caller has to place it in a
 * layout or own it. The choosers keep their values in bindings made on the spot. The first
 * suggestion card and the drop surface lean on shared objects instead, which lambdas tied to a
 * widget's destroyed signal keep alive until that widget goes.
 */
#include "tools/crandle-gallery/card_sections.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

#include "CrandleUI/colour_well.h"
#include "CrandleUI/date_field.h"
#include "CrandleUI/file_drop.h"
#include "CrandleUI/glass_stepper.h"
#include "CrandleUI/menu_chip.h"
#include "CrandleUI/notice_card.h"
#include "CrandleUI/suggestion_card.h"

namespace crandle::ui::gallery {
namespace {

// The widgets side by side (ending in a stretch) or one under the other.
QWidget* cardStack(Qt::Orientation orientation, std::initializer_list<QWidget*> widgets) {
  // The layout is built on the holder, so each widget added to it becomes the holder's child and
  // is deleted with it.
  auto* holder = new QWidget;
  // The two layout classes are siblings, so one arm is cast to QBoxLayout to give the conditional
  // a common type.
  auto* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(holder))
                                               : new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  if (orientation == Qt::Horizontal) layout->addStretch();
  return holder;
}

// A suggestion card whose tick the gallery keeps, as an owner does: each press makes the
// card again with the other state.
QWidget* ownedSuggestion() {
  // The holder stays put while the card inside it is replaced, so a caller can keep its pointer
  // across presses.
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  // The tick's state lives outside the card, because each card is thrown away on a press and the
  // next one has to read the new value.
  auto state = std::make_shared<TickState>(TickState::on);
  // The builder sits behind a shared pointer so that a card's toggle can call it again. It
  // captures itself weakly: a strong capture would make the function own itself and never be
  // freed.
  auto build = std::make_shared<std::function<void()>>();
  *build = [holder, layout, state, weak = std::weak_ptr(build)] {
    // On the first run the layout is empty, so takeAt gives null and nothing is removed.
    if (QLayoutItem* old = layout->takeAt(0)) {
      // The rebuild starts from the old card's own toggle, so the card must outlive this call;
      // deleteLater waits for the event loop.
      old->widget()->deleteLater();
      // takeAt hands the layout item to the caller, and deleting the item leaves its widget alone.
      delete old;
    }
    // Flips the shared state first and then rebuilds, so the new card is made with the new value:
    // on at the start, off after one press, on again after two.
    auto toggle = [state, weak] {
      *state = *state == TickState::on ? TickState::off : TickState::on;
      // The lock fails once the holder's connection has let go of the builder, and then only the
      // state changes.
      if (auto again = weak.lock()) (*again)();
    };
    // The state is passed by value, so this card's tick is fixed when it is made and a later
    // change needs another build.
    layout->addWidget(new SuggestionCard(
        "Browser cache", 1'250'000'000, "Safe to remove", "~/Library/Caches/com.example.browser",
        "checkmark", std::nullopt, "Reveal", true,
        SuggestionCard::Tick{*state, true, std::nullopt, toggle}, {}, holder));
  };
  (*build)();
  // The holder keeps the builder for as long as it lives.
  QObject::connect(holder, &QObject::destroyed, [build] { *build = nullptr; });
  return holder;
}

}  // namespace

QWidget* dropPieces() {
  // The first function decides by the end of the path alone and minds case: "notes.txt" is taken,
  // "notes.TXT" is refused. The second ignores the paths it is given, so a drop changes nothing
  // else in the gallery.
  auto drop =
      std::make_shared<FileDrop>([](const std::string& path) { return path.ends_with(".txt"); },
                                 [](const std::vector<std::string>&) {});
  auto* surface = new FileDropSurface(drop, "checkmark", "Drop text files",
                                      "Drag .txt files here from the file manager.",
                                      "Only .txt files can go here.", std::nullopt);
  // The surface observes the drop; the gallery keeps it for the surface's life.
  QObject::connect(surface, &QObject::destroyed, [drop] {});
  surface->setMinimumHeight(240);
  return surface;
}

// Only the first card has a tick with state behind it. The other two pass nullopt for the tick,
// and the last one also has no size, to show the card without either.
QWidget* suggestionPieces() {
  return cardStack(
      Qt::Vertical,
      {ownedSuggestion(),
       new SuggestionCard("Old installer", 480'000'000, "Not opened for 200 days", std::nullopt,
                          "chevron.right", "Measuring", std::nullopt, false, std::nullopt, {}),
       new SuggestionCard("Duplicate photo", std::nullopt, "A newer copy exists", "", "folder",
                          std::nullopt, "Open", false, std::nullopt, {})});
}

// Each outcome fills different optional parts: the done card has details, a folder and two
// actions, the failed one a reason and no actions, the locked one a single action. The action
// lambdas are empty, so pressing them has no effect outside the card.
QWidget* noticePieces() {
  return cardStack(
      Qt::Vertical,
      {new NoticeCard(NoticeOutcome::done, std::nullopt, "Saved 3 files",
                      "Report.pdf, Notes.txt, Summary.md", std::nullopt,
                      NoticeCard::Folder{"Downloads", [] {}},
                      {{"Open", true, [] {}}, {"Copy", false, [] {}}}, 380),
       new NoticeCard(NoticeOutcome::failed, std::nullopt, "Could not save the report",
                      std::nullopt, "The disk is full.", std::nullopt, {}, 380),
       new NoticeCard(NoticeOutcome::locked, std::nullopt, "The file is locked", std::nullopt,
                      std::nullopt, std::nullopt, {{"Unlock", false, [] {}}}, 380)});
}

QWidget* chooserPieces() {
  // The middle section has no heading, to show a group without a title between two that have one.
  const auto periods = std::vector<MenuSection<std::string>>{
      {"Often", {"Daily", "Weekly"}}, {std::nullopt, {"Monthly"}}, {"Never", {"Off"}}};
  // The first function gives a value's text, here the value itself; the second picks out "Off"
  // alone.
  auto* chip = menuChip<std::string>(
      "Period", ValueBinding<std::string>::held("Weekly"), periods,
      [](const std::string& v) { return v; }, [](const std::string& v) { return v == "Off"; });
  // This chip takes a flat list instead of sections, and its text differs from its value: 2 reads
  // "2 copies".
  auto* flat = menuChip<int>("Copies", ValueBinding<int>::held(2), std::vector<int>{1, 2, 3},
                             [](const int& v) { return std::to_string(v) + " copies"; });
  auto text = [](std::int64_t v) { return QString::number(v); };
  auto* plain =
      new GlassStepper("Copies", ValueBinding<std::int64_t>::held(3), {0, 10}, 1, false, text);
  auto* typed =
      new GlassStepper("Width", ValueBinding<std::int64_t>::held(640), {0, 4096}, 16, true, text);
  // The time is read once, so both pickers start from the same moment, and the second also gets it
  // as its third argument.
  const QDateTime now = QDateTime::currentDateTime();
  auto* day = new GlassDatePicker("Due", ValueBinding<QDateTime>::held(now), std::nullopt, false);
  auto* moment = new GlassDatePicker("Reminder", ValueBinding<QDateTime>::held(now), now, true);
  auto* tint = new GlassColorWell("Tint", ValueBinding<QColor>::held(QColor(230, 120, 40)), true);
  auto* ink = new GlassColorWell("Ink", ValueBinding<QColor>::held(QColor(40, 90, 200)), false);
  // Each horizontal stack ends in a stretch, which keeps its pair at the left as the page widens.
  return cardStack(
      Qt::Vertical,
      {cardStack(Qt::Horizontal, {chip, flat}), cardStack(Qt::Horizontal, {plain, typed}),
       cardStack(Qt::Horizontal, {day, moment}), cardStack(Qt::Horizontal, {tint, ink})});
}

}  // namespace crandle::ui::gallery
