/*
 * Keeps the headline card in step with the model's startup list. Whenever the list changes, follow
 * replaces the two texts and the review button with new ones, while the figure stays the same
 * widget so that it can roll from its old value. Until the card is first shown the figure is left
 * at 0; showEvent then gives it the current count, and from there on follow updates it.
 */
#include "Tarvik/screens/status/hero_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/window_shortcuts.h"
#include "Tarvik/model/areas/startup_model.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/retire.h"
#include "Tarvik/screens/logic/status_screen.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

}  // namespace

HeroCard::HeroCard(std::shared_ptr<StartupModel> model, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* card = fillingCard(this, crandle::ui::Radius::hero);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(24, 12, 24, 12);
  row->setSpacing(24);

  figure_ = new crandle::ui::RollingNumber(0, qText(heroFigureText(0)),
                                           crandle::ui::qFont(Fonts::heroNumber), card);
  figure_->setMinimumWidth(kFigureWidth);
  // Left without a name because the words beside it carry the accessible name, set in follow.
  figure_->setAccessibleName({});
  row->addWidget(figure_, 0, Qt::AlignVCenter);

  words_ = new QWidget;
  new QVBoxLayout(words_);
  words_->layout()->setContentsMargins(0, 0, 0, 0);
  words_->layout()->setSpacing(4);
  row->addWidget(words_, 1, Qt::AlignVCenter);
  row->addSpacing(12);

  observations_.push_back(model->startup.observe([this](const auto&) { follow(); }));
  follow();
}

// Counts as 0 while there is no list or once the model is gone.
std::int64_t HeroCard::count() const {
  auto model = model_.lock();
  if (!model || !model->startup->has_value()) return 0;
  return static_cast<std::int64_t>((*model->startup)->needALook().size());
}

void HeroCard::follow() {
  auto model = model_.lock();
  if (!model) return;
  // Before the first list the card words itself as for an empty one.
  const HeroLook look = heroLook(model->startup->value_or(StartupList{}));
  retire(title_);
  retire(line_);
  title_ = wrappedText(look.title, Fonts::headline15, Ink::primary());
  line_ = wrappedText(look.line, Fonts::body13, Ink::secondary());
  words_->layout()->addWidget(title_);
  words_->layout()->addWidget(line_);
  words_->setAccessibleName(qText(look.accessibleName));

  retire(review_);
  review_ = nullptr;
  if (look.review) {
    review_ = new crandle::ui::PillButton(qText(*look.review), true, true);
    crandle::ui::windowShortcuts(review_, Qt::Key_Return, Qt::NoModifier,
                                 [button = review_] { button->click(); });
    connect(review_, &QAbstractButton::clicked, this, [this] {
      if (auto model = model_.lock()) model->showNeedALook();
    });
    // The figure's parent is the card, so this is the row from the constructor. The button lands
    // after the fixed 12 added there, which with the spacing of 24 leaves 36 beside the words.
    static_cast<QHBoxLayout*>(figure_->parentWidget()->layout())
        ->addWidget(review_, 0, Qt::AlignVCenter);
  }
  // Skipped before the first show, otherwise the figure would have left 0 before anyone could see
  // it roll.
  if (shown_) figure_->setValue(double(look.count), qText(heroFigureText(double(look.count))));
}

void HeroCard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing the card again after it was hidden does not restart the roll.
  if (shown_) return;
  shown_ = true;
  const double target = double(count());
  figure_->setValue(target, qText(heroFigureText(target)));
}

}  // namespace tarvik::screens
