/*
 * Shows one sentence about access with a button, or hides itself when there is nothing to say. The
 * constructor builds the card, observes the model's settings and access board, and calls `follow`
 * for the first state; each later change runs `follow` again. The button passes the model on to
 * open what was flagged. The model is held weakly, so after its end the line keeps its last look
 * and a click does nothing.
 */
#include "Tarvik/screens/access/access_status_line.h"

#include <QHBoxLayout>

#include "CrandleUI/plain_text.h"
#include "Tarvik/model/areas/access_model.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/symbol_mark.h"
#include "Tarvik/screens/logic/access_screen.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr int kStatusLineSide = 16;
constexpr int kStatusLineTopBottom = 10;
constexpr int kStatusLineGap = 12;
constexpr double kStatusLineSymbolSize = 15;

}  // namespace

AccessStatusLine::AccessStatusLine(std::shared_ptr<AccessModel> model, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* card = fillingCard(this, crandle::ui::Radius::card);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(kStatusLineSide, kStatusLineTopBottom, kStatusLineSide,
                          kStatusLineTopBottom);
  row->setSpacing(kStatusLineGap);
  row->addWidget(
      new SymbolMark("person.badge.key", Ink::secondary(), kStatusLineSymbolSize, QSize(18, 18)), 0,
      Qt::AlignVCenter);
  text_ = wrappedText("", Fonts::body13, Ink::primary());
  // Its height follows its text; its width never pushes the row wider.
  text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(text_, 1, Qt::AlignVCenter);
  row->addSpacing(kStatusLineGap);
  open_ = plainButton(Words::openAccess());
  row->addWidget(open_, 0, Qt::AlignVCenter);
  connect(open_, &QAbstractButton::clicked, this, [this] {
    if (auto held = model_.lock()) openFlaggedAccess(*held);
  });
  // Both inputs of the sentence are observed, as a change in either can make it appear, change or
  // vanish. The label has to exist by now because `follow` writes to it.
  observations_.push_back(model->settings.observe([this](const auto&) { follow(); }));
  observations_.push_back(model->accessBoard.observe([this](const auto&) { follow(); }));
  follow();
}

void AccessStatusLine::follow() {
  auto model = model_.lock();
  if (!model) return;
  const std::optional<std::string> text =
      accessStatusText(model->settings->readGrants, *model->accessBoard);
  if (!text) {
    // A hidden widget takes no room in a parent's layout. The label keeps its old text meanwhile,
    // which is replaced before the line is shown again.
    hide();
    return;
  }
  text_->setText(qText(*text));
  // Shown only inside its parent: a parentless widget that is shown becomes a window.
  if (parentWidget() != nullptr) show();
}

}  // namespace tarvik::screens
