/*
 * Shows when the last scan was, a button to start another, and a card with the state of each place
 * listed. A change of the last scan or of the scan's phase runs follow, which works out one look
 * from both and rebuilds the header and the card from it. The card alone depends on the width:
 * fitPlaces runs after each build and on each resize, and switches its row between a wide and a
 * compact arrangement.
 */
#include "Tarvik/screens/status/last_round.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include "CrandleUI/plain_text.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/state_symbol.h"
#include "Tarvik/model/areas/scan_model.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/retire.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::FontSpec;
using crandle::ui::Ink;

constexpr FontSpec kPlaceName{Fonts::captionText.size, FontSpec::Weight::semibold, false};
constexpr FontSpec kPlaceState{11.5, FontSpec::Weight::regular, true};
constexpr int kWideSpacing = 16;
constexpr int kCompactSpacing = 12;

// Draws what it covers without colour, every pixel's alpha kept, at `opacity`.
class GreyFade final : public QGraphicsEffect {
 public:
  explicit GreyFade(double opacity) : opacity_(opacity) {}

 protected:
  void draw(QPainter* painter) override {
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset);
    // Unpremultiplied 32-bit pixels, so the colour can be read apart from the alpha and a scan
    // line can be treated as QRgb. Red at half alpha (255, 0, 0, 128) has a qGray of 87 and
    // becomes (87, 87, 87, 128).
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        const int grey = qGray(line[x]);
        line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
      }
    }
    painter->save();
    // The pixmap and its offset are in device coordinates already; with the painter's transform
    // still on, they would be moved and scaled a second time.
    painter->setWorldTransform(QTransform());
    painter->setOpacity(opacity_);
    painter->drawImage(offset, image);
    painter->restore();
  }

 private:
  double opacity_;
};

QWidget* placeRow(const PlaceLook& look) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  line->addWidget(new crandle::ui::StateSymbol(look.face, 18, 20), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  // Narrow places wrap their name and state onto more lines rather than cut them; the two
  // stay together, centred beside the symbol.
  texts->addStretch(1);
  texts->addWidget(wrappedText(look.name, kPlaceName, Ink::primary()));
  texts->addWidget(wrappedText(look.state, kPlaceState, Ink::secondary()));
  texts->addStretch(1);
  line->addLayout(texts);
  // Escaped because Qt tooltips render text that looks like rich text: a name holding tags is then
  // shown as written.
  row->setToolTip(qText(look.name).toHtmlEscaped());
  row->setAccessibleName(qText(look.name + ", " + look.state));
  return row;
}

}  // namespace

LastRound::LastRound(std::shared_ptr<ScanModel> model, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  observations_.push_back(model->lastScan.observe([this](const auto&) { follow(); }));
  observations_.push_back(model->scanPhase.observe([this](const auto&) { follow(); }));
  follow();
}

// Replaces both parts instead of updating them. The pointers into the old card are dropped first,
// so that fitPlaces has nothing to touch when the new look lists no places.
void LastRound::follow() {
  auto model = model_.lock();
  if (!model) return;
  const bool scanning = std::holds_alternative<ScanPhase::Running>(model->scanPhase->value);
  const LastRoundLook look = lastRoundLook(*model->lastScan, model->sources.now(), scanning);
  retire(header_);
  retire(places_);
  places_ = nullptr;
  placeRows_.clear();
  header(look);
  if (!look.places.empty()) placesCard(look);
}

void LastRound::header(const LastRoundLook& look) {
  header_ = new QWidget;
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* label = new crandle::ui::SectionLabel(qText(Words::lastRound()));
  row->addSpacing(4);
  row->addWidget(label, 0, Qt::AlignVCenter);
  when_ = wrappedText(look.when, Fonts::captionText, Ink::secondary(), 1);
  row->addWidget(when_, 0, Qt::AlignVCenter);
  old_ = nullptr;
  if (look.old) {
    old_ = wrappedText(*look.old, Fonts::captionText, Ink::primary(), 1);
    row->addWidget(old_, 0, Qt::AlignVCenter);
  }
  row->addStretch(1);
  row->addSpacing(8);
  button_ = plainButton(look.button);
  button_->setEnabled(look.canScan);
  // Copied for the click handler, which outlives `look`, a local of follow.
  const ScanPlan plan = look.plan;
  connect(button_, &QAbstractButton::clicked, this, [this, plan] {
    if (auto model = model_.lock()) model->startScan(plan, false);
  });
  row->addWidget(button_, 0, Qt::AlignVCenter);
  // Goes in at the top, so the header stands above the card whatever the column still holds.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, header_);
}

void LastRound::placesCard(const LastRoundLook& look) {
  places_ = new QWidget;
  auto* card = fillingCard(places_, crandle::ui::Radius::card);
  auto* holder = new QVBoxLayout(card);
  holder->setContentsMargins(0, 0, 0, 0);
  auto* inside = new QWidget;
  holder->addWidget(inside);
  placeLine_ = new QHBoxLayout(inside);
  placeLine_->setContentsMargins(16, 8, 16, 8);
  for (const PlaceLook& place : look.places) {
    placeRows_.push_back(placeRow(place));
    placeLine_->addWidget(placeRows_.back());
  }
  // Any earlier text belonged to the card just retired, so the pointer must not survive into
  // fitPlaces.
  more_ = nullptr;
  if (look.more) {
    more_ = wrappedText(*look.more, Fonts::captionText, Ink::secondary(), 1);
    placeLine_->addWidget(more_);
  }
  // Must stay the last item of the line: fitPlaces finds it by position to set its stretch.
  placeLine_->addStretch(0);
  // The fade goes on the row inside the card, so the card's own face keeps its colours.
  faded_ = look.old.has_value();
  if (faded_) inside->setGraphicsEffect(new GreyFade(kOldOpacity));
  layout()->addWidget(places_);
  fitPlaces();
}

void LastRound::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitPlaces();
}

// Compares the width the row would like with the width there is. The 32 is the line's side
// margins, 16 each. Three places with hints of 100 and no further text want 32 + 3 × 116 = 380: at
// a width of 380 or more they keep their size with a gap of 16, and below that they turn compact.
void LastRound::fitPlaces() {
  if (places_ == nullptr) return;
  int wide = 32;
  for (QWidget* row : placeRows_) wide += row->sizeHint().width() + kWideSpacing;
  if (more_ != nullptr) wide += more_->sizeHint().width();
  compact_ = wide > width();
  placeLine_->setSpacing(compact_ ? kCompactSpacing : kWideSpacing);
  // Compact, the places share the whole width and the stretch at the end gets none; wide, the
  // stretch takes the spare room and the places stand together on the left.
  for (QWidget* row : placeRows_) placeLine_->setStretchFactor(row, compact_ ? 1 : 0);
  placeLine_->setStretch(placeLine_->count() - 1, compact_ ? 0 : 1);
}

}  // namespace tarvik::screens
