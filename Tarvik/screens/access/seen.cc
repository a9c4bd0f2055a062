/*
 * Builds the section once, then fills its card from the model's use log, at construction and again
 * when the log publishes. A fill first settles whether the section is visible, then replaces the
 * sentence labels if their texts changed. The model is held weakly, so a section that outlives it
 * keeps what it last showed.
 */
#include "Tarvik/screens/access/seen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleUI/card.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/section_label.h"
#include "Tarvik/model/areas/access_model.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/access_screen.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr int kSeenInset = 4;
constexpr int kSeenCardSide = 16;
constexpr int kSeenCardTopBottom = 10;
constexpr int kSeenSentenceGap = 6;

}  // namespace

Seen::Seen(std::shared_ptr<AccessModel> model, UseLog::Device device, QWidget* parent)
    : QWidget(parent), model_(model), device_(device) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* title = new QHBoxLayout;
  title->setContentsMargins(kSeenInset, kSeenInset, kSeenInset, 0);
  title->addWidget(new crandle::ui::SectionLabel(qText(Words::seenTitle())));
  title->addStretch(1);
  column->addLayout(title);
  card_ = new crandle::ui::Card(crandle::ui::Radius::card);
  cardColumn_ = new QVBoxLayout(card_);
  cardColumn_->setContentsMargins(kSeenCardSide, kSeenCardTopBottom, kSeenCardSide,
                                  kSeenCardTopBottom);
  cardColumn_->setSpacing(kSeenSentenceGap);
  column->addWidget(card_);
  auto* note = new QHBoxLayout;
  note->setContentsMargins(kSeenInset, 0, kSeenInset, 0);
  note->addWidget(wrappedText(Words::seenSource(), Fonts::captionText, Ink::tertiary()));
  column->addLayout(note);
  watch_ = model->useLog.observe([this](const auto&) { follow(); });
  follow();
}

void Seen::follow() {
  auto model = model_.lock();
  if (!model) return;
  std::vector<std::string> sentences = seenSentences(*model->useLog, device_, model->accessAt);
  // Shown only inside its parent: a parentless widget that is shown becomes a window.
  if (sentences.empty()) {
    hide();
  } else if (parentWidget() != nullptr) {
    show();
  }
  // Compared after the visibility step, so unchanged sentences still show or hide the section. On
  // a first fill without sessions both lists are empty and it ends here, hidden.
  if (sentences == shown_) return;
  // Deleting a label also takes it out of the card's layout, so only the pointers are left to
  // clear.
  for (crandle::ui::PlainText* sentence : sentences_) delete sentence;
  sentences_.clear();
  for (const std::string& sentence : sentences) {
    sentences_.push_back(wrappedText(sentence, Fonts::body13, Ink::primary()));
    cardColumn_->addWidget(sentences_.back());
  }
  // Moved last, because the labels above are built from it.
  shown_ = std::move(sentences);
}

}  // namespace tarvik::screens
