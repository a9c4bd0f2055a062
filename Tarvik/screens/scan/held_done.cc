/*
 * Fills the kit's done card from a hold result and centres it; the result and the helper's status
 * are read once, in the constructor, so a later change of either does not reach the card.
 */
#include "Tarvik/screens/scan/held_done.h"

#include <QVBoxLayout>

#include "CrandleUI/done_card.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/scan_findings.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

HeldDone::HeldDone(std::shared_ptr<ScreensModel> model, const HoldResult& result,
                   std::shared_ptr<crandle::ui::Pasteboard> pasteboard,
                   std::optional<std::function<void()>> putBack, QWidget* parent)
    : QWidget(parent) {
  const auto held = static_cast<std::int64_t>(result.held.size());
  const std::weak_ptr<ScreensModel> weak = model;
  auto done = [weak] {
    // The locked pointer keeps the model alive through both steps below.
    auto model = weak.lock();
    if (!model) return;
    model->lastHold.set(std::nullopt);
    model->closeScanReport();
  };
  // The count goes in as a double and the card hands back the value to write.
  card_ = new crandle::ui::DoneCard(
      static_cast<double>(held), [](double shown) { return qText(heldCountText(shown)); },
      qText(Words::heldDone(held)), heldSkipped(result, *model->helperStatus),
      std::move(pasteboard), std::move(putBack), {qText(Words::done()), std::move(done)}, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Equal stretches above and below centre the card vertically.
  layout->addStretch(1);
  layout->addWidget(card_, 0, Qt::AlignHCenter);
  layout->addStretch(1);
}

}  // namespace tarvik::screens
