/*
 * Builds the widgets once and then keeps them in step with the model. The constructor, `setTab`
 * and the two observers all end in `follow`, which sets the switch, the offer and the text lines
 * from the current tab and model. A toggle by the user runs the other way, into the model's
 * settings. The model is held weakly, so once it is gone neither direction does anything.
 */
#include "Tarvik/screens/access/access_foot.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleUI/glow_switch.h"
#include "CrandleUI/plain_text.h"
#include "Tarvik/model/areas/access_model.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/access_screen.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr int kFootSide = 4;
constexpr int kFootGap = 8;
constexpr int kFootRowGap = 12;

// What the foot reads of a tab: its kind and reading, without its entries.
AccessTab headOf(const AccessTab& tab) {
  return AccessTab{.kind = tab.kind, .reading = tab.reading, .sections = {}};
}

}  // namespace

AccessFoot::AccessFoot(std::shared_ptr<AccessModel> model, const AccessTab& tab, QWidget* parent)
    : QWidget(parent), model_(model), tab_(headOf(tab)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kFootSide, 0, kFootSide, 0);
  column->setSpacing(kFootGap);
  linesColumn_ = new QVBoxLayout;
  linesColumn_->setSpacing(kFootGap);
  column->addLayout(linesColumn_);
  auto* row = new QHBoxLayout;
  row->setSpacing(kFootRowGap);
  offer_ = wrappedText(Words::readOffer(), Fonts::captionText, Ink::secondary());
  row->addWidget(offer_, 1);
  row->addSpacing(kFootRowGap);
  switch_ = new crandle::ui::GlowSwitch(qText(Words::readSwitch()));
  // At its natural size at the trailing end, also while the offer is hidden.
  switch_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  row->addWidget(switch_, 0, Qt::AlignRight | Qt::AlignVCenter);
  column->addLayout(row);
  connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
    auto held = model_.lock();
    if (!held || held->settings->readGrants == on) return;
    // The whole settings value is copied and handed back, so every other setting keeps its value.
    TarvikSettings changed = *held->settings;
    changed.readGrants = on;
    held->setSettings(std::move(changed));
  });
  // Registered after the widgets are built, since `follow` uses the switch, the offer and the
  // lines' column.
  observations_.push_back(model->settings.observe([this](const auto&) { follow(); }));
  observations_.push_back(model->live.observe([this](const auto&) { follow(); }));
  follow();
}

void AccessFoot::setTab(const AccessTab& tab) {
  tab_ = headOf(tab);
  follow();
}

void AccessFoot::follow() {
  auto model = model_.lock();
  if (!model) return;
  const bool readGrants = model->settings->readGrants;
  // The toggle handler sees the setting already equal and writes nothing back.
  switch_->setChecked(readGrants);
  offer_->setHidden(readGrants);
  std::vector<std::string> lines = footLines(tab_, *model->live, readGrants, model->accessAt);
  // A call that changes no text keeps the existing labels.
  if (lines == shown_) return;
  // Deleting a widget also takes it out of its layout. Pointers taken earlier from `lines()` are
  // invalid from here on.
  for (crandle::ui::PlainText* line : lines_) delete line;
  lines_.clear();
  for (const std::string& line : lines) {
    lines_.push_back(wrappedText(line, Fonts::captionText, Ink::tertiary()));
    linesColumn_->addWidget(lines_.back());
  }
  // Moved only after the loop has read the texts; `shown_` then matches `lines_` one for one.
  shown_ = std::move(lines);
}

}  // namespace tarvik::screens
