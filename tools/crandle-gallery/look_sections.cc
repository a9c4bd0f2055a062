/*
 * Builds samples of the kit's smaller pieces: progress bars, tick boxes, buttons, key caps,
 * fields, status marks and the empty state. Each public function makes its widgets and nests them
 * in rows and columns through one shared layout helper, returning a holder without a parent. The
 * samples show fixed states, apart from the tick boxes that flip themselves when clicked.
 */
#include "tools/crandle-gallery/look_sections.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "CrandleUI/busy_bar.h"
#include "CrandleUI/danger_button.h"
#include "CrandleUI/empty_state.h"
#include "CrandleUI/find_field.h"
#include "CrandleUI/glass_field.h"
#include "CrandleUI/glass_progress.h"
#include "CrandleUI/status_glyph.h"
#include "CrandleUI/tick_box.h"

namespace crandle::ui::gallery {
namespace {

// The layout must not belong to a widget yet, since the holder takes it over here. Widgets are
// added after that and so become the holder's children.
QWidget* lay(QBoxLayout* layout, std::initializer_list<QWidget*> widgets, bool stretch) {
  auto* holder = new QWidget;
  holder->setLayout(layout);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  if (stretch) layout->addStretch();
  return holder;
}

// The stretch at the end keeps the widgets at the left with their own widths.
QWidget* across(std::initializer_list<QWidget*> widgets) {
  return lay(new QHBoxLayout, widgets, true);
}

QWidget* down(std::initializer_list<QWidget*> widgets) {
  return lay(new QVBoxLayout, widgets, false);
}

// A tick box that the gallery ticks and unticks itself, as an owner does.
TickBox* ownedTick(TickState state) {
  // The callback passed to the box is empty; the click handler below does the work of an owner.
  auto* box = new TickBox("Sample", state, true, {});
  QObject::connect(box, &QAbstractButton::clicked, box, [box] {
    // Only on leads to off, so a mixed box becomes on at the first click and then alternates.
    box->setState(box->state() == TickState::on ? TickState::off : TickState::on);
  });
  return box;
}

// The status glyph's marks on a plain disc icon.
QLabel* glyph(std::optional<StatusMark> mark) {
  QPixmap base(18, 18);
  // A new pixmap's contents are undefined, so it is cleared before the disc is drawn.
  base.fill(Qt::transparent);
  {
    // The painter has its own block so that it finishes before the pixmap is copied into an icon;
    // a pixmap shouldn't be copied while it is being painted on.
    QPainter painter(&base);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(1, 1, 16, 16));
  }
  // A mark of nullopt goes through the same call, so the unmarked icon can be compared with the
  // marked ones.
  const DescribedIcon marked = StatusGlyph::image({QIcon(base), "Tarvik"}, mark);
  auto* label = new QLabel;
  label->setPixmap(marked.icon.pixmap(QSize(36, 36)));
  // The description that comes back with the icon is shown as a tooltip, where it can be checked
  // by hovering.
  label->setToolTip(marked.description);
  return label;
}

}  // namespace

// The bars don't move on by themselves: the fractions are constants. The first busy bar has no
// fraction at all, and the second has one along with an empty action.
QWidget* progressPieces() {
  return down({new GlassProgress("Empty", 0, 6, nullptr),
               new GlassProgress("Half", 0.5, 6, nullptr),
               new BusyBar("Reading the startup list", std::nullopt, std::nullopt),
               new BusyBar("Scanning Downloads", 0.4, [] {})});
}

QWidget* tickPieces() {
  auto* toggle = new TickBoxToggle("Watch Downloads");
  auto* disabledDanger = new DangerButton("Delete");
  disabledDanger->setEnabled(false);
  // The three owned boxes cover the three states; clicking them changes their state here, while
  // the plain box beside them has an empty callback.
  return down({across({ownedTick(TickState::on), ownedTick(TickState::off),
                       ownedTick(TickState::mixed), new TickBox(false, false, {}), toggle}),
               across({new DangerButton("Delete for Good"), disabledDanger, new KeyCap("A"),
                       new KeyCap("Space"), new KeyCap("⌘")})});
}

// The two glass fields differ in kind, secure and monospaced, and the status marks sit in a row
// below them, first without a mark.
QWidget* fieldPieces() {
  auto* secret =
      new GlassField("Password", "hunter2", std::nullopt, GlassField::Kind::secure, nullptr, {});
  auto* mono = new GlassField("Bundle identifier", "com.example.agent", std::nullopt,
                              GlassField::Kind::monospaced, nullptr, {});
  return down(
      {new FindField("Filter startup items", "", nullptr, nullptr), secret, mono,
       across({glyph(std::nullopt), glyph(StatusMark::attention), glyph(StatusMark::paused)})});
}

// The blur strip gets a fixed height because nothing is placed in it that would give it one.
QWidget* emptyPieces() {
  auto* hud = new HUDBlur;
  hud->setFixedHeight(24);
  return down({hud, nothingMatches([] {})});
}

}  // namespace crandle::ui::gallery
