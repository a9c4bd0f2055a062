/*
 * Assembles the gallery's page from a list of titled build functions. kitSections only lists them;
 * buildPage calls each one, frames the result in a card and sets the cards in a grid between the
 * header and the foot. The header's controls write to the environment of the window around them,
 * looked up at the moment of the change. Click counters in the samples are static, so copies of a
 * sample made in one process share them.
 */
#include "tools/crandle-gallery/gallery_scene.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "CrandleKit/look/palette.h"
#include "CrandleUI/area_selector.h"
#include "CrandleUI/card.h"
#include "CrandleUI/chip_picker.h"
#include "CrandleUI/dock_flights.h"
#include "CrandleUI/glass_slider.h"
#include "CrandleUI/glass_window.h"
#include "CrandleUI/glow_switch.h"
#include "CrandleUI/motion_pieces.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/shortcut_field.h"
#include "CrandleUI/state_symbol.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/turning_ring.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/view_motions.h"
#include "tools/crandle-gallery/card_sections.h"
#include "tools/crandle-gallery/flow_sections.h"
#include "tools/crandle-gallery/look_sections.h"
#include "tools/crandle-gallery/settings_sections.h"
#include "tools/crandle-gallery/tick_table_demo.h"

namespace crandle::ui::gallery {
namespace {

// A row of widgets with the kit's spacing.
QWidget* row(std::initializer_list<QWidget*> widgets) {
  auto* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(static_cast<int>(Space::s));
  // Centring keeps each widget at its own height instead of stretching it to the tallest in the
  // row.
  for (QWidget* widget : widgets) layout->addWidget(widget, 0, Qt::AlignVCenter);
  layout->addStretch();
  return holder;
}

// Unlike the row above, this adds no stretch at the end, so spare height goes to the widgets and
// the gaps between them.
QWidget* column(std::initializer_list<QWidget*> widgets) {
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(static_cast<int>(Space::m));
  for (QWidget* widget : widgets) layout->addWidget(widget);
  return holder;
}

// The kit's symbols, each in a 20 px box in the primary ink.
class SymbolRow final : public QWidget {
 public:
  // Seven symbols at a pitch of 28 px: a 20 px box and an 8 px gap. A name added to the list in
  // paintEvent needs the 7 raised as well, or the last symbol may be cut off.
  SymbolRow() { setMinimumSize(7 * 28, 22); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const char* names[] = {
        "checkmark", "checkmark.circle.fill", "chevron.right", "key.fill", "minus",
        "xmark",     "xmark.circle.fill"};
    double x = 0;
    for (const char* name : names) {
      // Starting at y 1 centres the 20 px box in the minimum height of 22.
      drawSymbol(painter, name, QRectF(x, 1, 20, 20), tokenColor(Ink::primary(), this));
      x += 28;
    }
  }
};

// A dashed ring turning once every 2.4 s for 8 s, in the accent's ink.
QWidget* turningRing() {
  auto* ring = new TurningRing(Accent::standard().ink, 2.5, 8, false);
  ring->setFixedSize(28, 28);
  return ring;
}

// The badge's faces, and one that steps through them on each click of its button.
QWidget* stateSymbols() {
  auto* stepping = new StateSymbol(StateFace::waiting(), 24, 8);
  auto* count = new RollingNumber(0, "0", qFont(FontSpec{15, FontSpec::Weight::semibold}));
  auto* next = new PillButton("Next state", false, false);
  // The symbol is the connection's context, so the handler can't run once it is gone.
  QObject::connect(next, &QAbstractButton::clicked, stepping, [stepping, count] {
    static const StateFace cycle[] = {StateFace::working(),     StateFace::done(),
                                      StateFace::needsAction(), StateFace::off(),
                                      StateFace::found(3),      StateFace::waiting()};
    // Counts clicks without ever going back to zero; only the index into the table wraps.
    static int step = 0;
    // The step is raised after it is used, so the first click shows the working face with a count
    // of 1. The sixth comes back to waiting, the face it began with, and the seventh shows working
    // again with a count of 7.
    stepping->setFace(cycle[step++ % 6]);
    count->setValue(step, QString::number(step));
  });
  return row({new StateSymbol(StateFace::found(7), 24, 8),
              new StateSymbol(StateFace::found(12), 24, 8),
              new StateSymbol(StateFace::working(), 24, 8), stepping, count, next});
}

// A dot whose opacity pulses from 1 to 0.35 and back, 0.9 s each way.
// Dashes flowing along a short line.
QWidget* flowDashes() {
  // Both points share y 0.5, so the line runs level.
  auto* dashes = new FlowDashes({0, 0.5}, {1, 0.5}, Ink::secondary(), 1, 2);
  dashes->setFixedSize(80, 12);
  return dashes;
}

// Items that arrive staggered, a lifting card, a bump on each click and a flight across.
QWidget* viewMotions() {
  auto* items = new QWidget;
  auto* layout = new QHBoxLayout(items);
  layout->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 4; ++i) {
    auto* item = new StateSymbol(StateFace::found(i + 1), 20, 8);
    // The index is what sets the items apart in the stagger, from 0 for the first to 3 for the
    // last.
    arrive(item, i);
    layout->addWidget(item);
  }
  auto* card = new Card(Radius::chip);
  card->setFixedSize(60, 28);
  hoverLift(card, Radius::chip);
  auto* fly = new PillButton("Fly", false, false);
  auto* bump = new Bump<int>(fly, 0, 1.2);
  // The row is made before the flight list and the overlay, because both are attached to it.
  auto* holder = row({items, card, fly});
  auto* flights = new FlightList(holder);
  // The painter ignores which flight it is given and draws a plain rounded block in the frame for
  // that moment.
  new DockFlightOverlay(holder, flights, [](QPainter& painter, const DockFlight&, QRectF frame) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(qColor(Accent::standard().top.light));
    painter.drawRoundedRect(frame, 4, 4);
  });
  QObject::connect(fly, &QAbstractButton::clicked, holder, [=] {
    // The bump is driven by a changing trigger value, so the running count gives it a new one on
    // each click.
    static int clicks = 0;
    bump->setTrigger(++clicks);
    // The card is a direct child of the holder, so its geometry is already in the coordinates of
    // the holder that the overlay covers. With the card at (120, 0), the flight starts as a 24 px
    // square there and ends as one in the top left corner.
    const QRect from = card->geometry();
    // The last argument flips with each click, false on the first, so both kinds of flight can be
    // seen. The Reduce Motion setting is read on each click and so follows the header's switch.
    flights->admit(DockFlight({double(from.x()), double(from.y()), 24, 24}, {0, 0, 24, 24}, "card",
                              clicks % 2 == 0),
                   UiEnv::reduceMotion(holder));
  });
  return holder;
}

QWidget* stepper() {
  auto* dots = new StepDots(4, 1);
  auto* next = new PillButton("Next step", false, false);
  QObject::connect(next, &QAbstractButton::clicked, dots,
                   [dots] { dots->setCurrent((dots->current() + 1) % 4); });
  return row({dots, next});
}

QWidget* header() {
  // The choices come from the kit's own list of accents. The pair's name is both key and label, so
  // the handler below can look the pair up again by it.
  std::vector<ChipPicker::Option> accents;
  for (const AccentPair& pair : AccentPair::all())
    accents.push_back(
        {std::string(pair.name), QString::fromUtf8(pair.name.data(), pair.name.size())});
  auto* accent = new ChipPicker("Accent", accents, "selvor");
  auto* dark = new GlowSwitch("Dark");
  auto* reduce = new GlowSwitch("Reduce Motion");
  // These names let other code find the controls in the widget tree, so they come from the
  // header's constants.
  accent->setObjectName(kAccentPicker);
  dark->setObjectName(kDarkSwitch);
  reduce->setObjectName(kReduceMotionSwitch);
  auto* bar = column({row({new SectionLabel("Accent"), accent}), row({dark, reduce})});
  // The window is asked for inside the handler: while the header is being built it has no parent,
  // and window() would give the bar itself.
  accent->onSelect([bar](const std::string& name) {
    UiEnv::setAccent(bar->window(), Accent(AccentPair::named(name)));
  });
  // Off sets the light appearance outright and doesn't return to whatever the window had before.
  QObject::connect(dark, &QAbstractButton::toggled, bar, [bar](bool on) {
    UiEnv::setAppearance(bar->window(), on ? AppearanceMatch::dark : AppearanceMatch::light);
  });
  QObject::connect(reduce, &QAbstractButton::toggled, bar,
                   [bar](bool on) { UiEnv::setReduceMotionOverride(bar->window(), on); });
  return bar;
}

// Puts the heading above the card and the section's widget inside it. The build function runs
// here, once for each call, and must be set: calling an empty std::function throws.
QWidget* cardOf(const Section& section) {
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(static_cast<int>(Space::s));
  layout->addWidget(new SectionLabel(section.title));
  auto* card = new Card(Radius::card);
  auto* inside = new QVBoxLayout(card);
  const int pad = static_cast<int>(Space::l);
  inside->setContentsMargins(pad, pad, pad, pad);
  inside->addWidget(section.build());
  layout->addWidget(card);
  return holder;
}

}  // namespace

// A field that takes what it records, and one whose value clashes.
QWidget* shortcutFields() {
  // The callback is handed to the field's constructor, before there is a pointer to the field. It
  // therefore captures a shared slot that is filled just afterwards.
  auto own = std::make_shared<QPointer<ShortcutField>>();
  auto* field =
      new ShortcutField("Scan", std::nullopt, false, false, [own](std::optional<Shortcut> value) {
        // The pointer is null until the slot is filled and again after the field is deleted, so
        // both cases are passed over.
        if (*own) (*own)->setShortcut(value);
      });
  *own = field;
  // This field starts with a shortcut and the clash flag set, and its callback drops what is
  // recorded.
  return row({field, new ShortcutField("Hold", Shortcut{4, Shortcut::Modifiers::command}, true,
                                       false, [](std::optional<Shortcut>) {})});
}

// A button that starts the area selector and shows what it gave.
QWidget* areaPicker() {
  auto* button = new PillButton("Select an area", false, false);
  auto* result = new QLabel("No area yet");
  auto* selector = new AreaSelector;
  // Parenting the selector to the button means it is deleted with it, so the click handler never
  // outlives the selector it uses.
  selector->setParent(button);
  QObject::connect(button, &QAbstractButton::clicked, [selector, result] {
    // The answer comes through a callback, possibly after the page has gone, so the label is held
    // by a QPointer and checked first.
    selector->pick({QColor(255, 45, 85), "Drag over the area to keep"},
                   [result = QPointer<QLabel>(result)](std::optional<ScreenRect> area) {
                     // An empty area means the choice was cancelled.
                     if (result)
                       result->setText(area ? QString::fromStdString(ScreenArea::label(*area))
                                            : QString("Cancelled"));
                   });
  });
  return row({button, result});
}

// The lambdas make no widgets until buildPage calls them, so the list itself can be made and
// passed around cheaply. Position decides the cell in the grid, so inserting a section moves all
// those after it.
std::vector<Section> kitSections() {
  return {
      {"Buttons",
       [] {
         // Made ahead of the list because it has to be disabled by a call of its own.
         auto* disabled = new PillButton("Disabled", true, false);
         disabled->setEnabled(false);
         return column({row({new PillButton("Scan now", true, true),
                             new PillButton("Open log", false, true)}),
                        row({new PillButton("Trust", true, false),
                             new PillButton("Reveal", false, false), disabled})});
       }},
      {"Switches",
       [] {
         auto* watch = new GlowSwitch("Watch Downloads");
         watch->setChecked(true);
         auto* bare = new GlowSwitch("Bare");
         bare->setLabelHidden(true);
         return column({watch, new GlowSwitch("Show in menu bar"), bare});
       }},
      {"Chips",
       [] {
         // The last argument names the starting choice by its key, not by its label.
         return new ChipPicker("Scope",
                               {{"all", "All"},
                                {"agents", "Agents"},
                                {"daemons", "Daemons"},
                                {"login", "Login items"}},
                               "agents");
       }},
      {"Slider",
       [] {
         auto* slider = new GlassSlider("Sensitivity", SliderTrack{0, 10, 2.5}, 5);
         slider->setValueText("5", true);
         // The value's text is set by the owner: once above for the starting 5, then here on each
         // change, so 7.5 shows as "7.5".
         slider->onChange(
             [slider](double value) { slider->setValueText(QString::number(value), true); });
         return slider;
       }},
      {"Motion",
       [] {
         return row({turningRing(), new PulseDot(10),
                     new PulseGlyph("key.fill", 14, Ink::primary()), flowDashes(),
                     new CheckDraw(28), stepper()});
       }},
      {"Symbols", [] { return new SymbolRow; }},
      {"States", [] { return stateSymbols(); }},
      {"View motions", [] { return viewMotions(); }},
      {"Tick table", [] { return new TickTableDemo; }},
      {"Progress", progressPieces},
      {"Ticks and keys", tickPieces},
      {"Fields", fieldPieces},
      {"Empty state", emptyPieces},
      {"Tool row", toolPieces},
      {"Settings cards", settingsCardPieces},
      {"Settings window", settingsShellPiece},
      {"File drop", dropPieces},
      {"Suggestion cards", suggestionPieces},
      {"Notice cards", noticePieces},
      {"Choosers", chooserPieces},
      {"Shortcuts", shortcutFields},
      {"Area", areaPicker},
      {"Flow shell", shellPieces},
      {"Done card", donePieces},
      {"Questions and undo", questionPieces},
      {"Selectable list and bulk bar", listPieces},
  };
}

QWidget* buildPage(const std::vector<Section>& sections) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  const int edge = static_cast<int>(Space::xl);
  // The top gets 16 px more than the sides, and the bottom none, so that the foot reaches the
  // page's lower edge.
  layout->setContentsMargins(edge, edge + 16, edge, 0);
  layout->setSpacing(static_cast<int>(Space::l));
  layout->addWidget(header());
  auto* grid = new QGridLayout;
  grid->setSpacing(static_cast<int>(Space::l));
  // Fills the grid row by row, two to a row: index 4 goes to row 2, column 0, and index 5 beside
  // it. An odd number of sections leaves the last right cell empty.
  for (std::size_t i = 0; i < sections.size(); ++i)
    grid->addWidget(cardOf(sections[i]), static_cast<int>(i / 2), static_cast<int>(i % 2));
  layout->addLayout(grid);
  // Takes up the spare height, which keeps the foot at the bottom when the window is taller than
  // the cards.
  layout->addStretch();
  auto* foot = new WindowFoot(12, true);
  foot->row()->addStretch();
  foot->row()->addWidget(new PillButton("Done", true, false));
  layout->addWidget(foot);
  return page;
}

}  // namespace crandle::ui::gallery
