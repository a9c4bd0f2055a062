#include "tools/crandle-gallery/gallery_scene.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <numbers>

#include "CrandleKit/look/palette.h"
#include "CrandleUI/glass.h"
#include "CrandleUI/glass_window.h"
#include "CrandleUI/loop_layer_view.h"
#include "CrandleUI/motion_pieces.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"
#include "tools/crandle-gallery/look_sections.h"
#include "tools/crandle-gallery/tick_table_demo.h"

namespace crandle::ui::gallery {
namespace {

// A row of widgets with the kit's spacing.
QWidget* row(std::initializer_list<QWidget*> widgets) {
  auto* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(static_cast<int>(Space::s));
  for (QWidget* widget : widgets) layout->addWidget(widget, 0, Qt::AlignVCenter);
  layout->addStretch();
  return holder;
}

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
      drawSymbol(painter, name, QRectF(x, 1, 20, 20), tokenColor(Ink::primary(), this));
      x += 28;
    }
  }
};

// A dashed ring turning once every 2.4 s for 8 s, in the accent's ink.
QWidget* turningRing() {
  auto* ring = new LoopLayerView(Loop{0, -2 * std::numbers::pi, 2.4, std::nullopt, false}, false);
  ring->setFixedSize(28, 28);
  ring->setStopsAfter(8);
  ring->setDraw([](QPainter& painter, const LoopLayerView& view, double angle) {
    const double line = 2.5;
    const QRectF box = QRectF(view.rect()).adjusted(line, line, -line, -line);
    painter.translate(view.rect().center());
    painter.rotate(angle * 180 / std::numbers::pi);
    painter.translate(-QPointF(view.rect().center()));
    QPen pen(tokenColor(UiEnv::accent(&view).ink, &view), line);
    pen.setCapStyle(Qt::RoundCap);
    pen.setDashPattern({2, 2});
    painter.setPen(pen);
    painter.drawEllipse(box);
  });
  return ring;
}

// A dot whose opacity pulses from 1 to 0.35 and back, 0.9 s each way.
// Dashes flowing along a short line.
QWidget* flowDashes() {
  auto* dashes = new FlowDashes({0, 0.5}, {1, 0.5}, Ink::secondary(), 1, 2);
  dashes->setFixedSize(80, 12);
  return dashes;
}

QWidget* stepper() {
  auto* dots = new StepDots(4, 1);
  auto* next = new PillButton("Next step", false, false);
  QObject::connect(next, &QAbstractButton::clicked, dots,
                   [dots] { dots->setCurrent((dots->current() + 1) % 4); });
  return row({dots, next});
}

QWidget* header() {
  std::vector<ChipPicker::Option> accents;
  for (const AccentPair& pair : AccentPair::all())
    accents.push_back(
        {std::string(pair.name), QString::fromUtf8(pair.name.data(), pair.name.size())});
  auto* accent = new ChipPicker("Accent", accents, "selvor");
  auto* dark = new GlowSwitch("Dark");
  auto* reduce = new GlowSwitch("Reduce Motion");
  accent->setObjectName(kAccentPicker);
  dark->setObjectName(kDarkSwitch);
  reduce->setObjectName(kReduceMotionSwitch);
  auto* bar = column({row({new SectionLabel("Accent"), accent}), row({dark, reduce})});
  accent->onSelect([bar](const std::string& name) {
    UiEnv::setAccent(bar->window(), Accent(AccentPair::named(name)));
  });
  QObject::connect(dark, &QAbstractButton::toggled, bar, [bar](bool on) {
    UiEnv::setAppearance(bar->window(), on ? AppearanceMatch::dark : AppearanceMatch::light);
  });
  QObject::connect(reduce, &QAbstractButton::toggled, bar,
                   [bar](bool on) { UiEnv::setReduceMotionOverride(bar->window(), on); });
  return bar;
}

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

std::vector<Section> kitSections() {
  return {
      {"Buttons",
       [] {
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
      {"Tick table", [] { return new TickTableDemo; }},
      {"Progress", progressPieces},
      {"Ticks and keys", tickPieces},
      {"Fields", fieldPieces},
      {"Empty state", emptyPieces},
  };
}

QWidget* buildPage(const std::vector<Section>& sections) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  const int edge = static_cast<int>(Space::xl);
  layout->setContentsMargins(edge, edge + 16, edge, 0);
  layout->setSpacing(static_cast<int>(Space::l));
  layout->addWidget(header());
  auto* grid = new QGridLayout;
  grid->setSpacing(static_cast<int>(Space::l));
  for (std::size_t i = 0; i < sections.size(); ++i)
    grid->addWidget(cardOf(sections[i]), static_cast<int>(i / 2), static_cast<int>(i % 2));
  layout->addLayout(grid);
  layout->addStretch();
  auto* foot = new WindowFoot(12, true);
  foot->row()->addStretch();
  foot->row()->addWidget(new PillButton("Done", true, false));
  layout->addWidget(foot);
  return page;
}

}  // namespace crandle::ui::gallery
