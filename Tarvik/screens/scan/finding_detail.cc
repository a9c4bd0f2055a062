/*
 * Lays out a pane for one finding and refills the parts that change when another is shown. The
 * constructor builds the frame once and leaves the name, the folder and the rules card empty.
 * `show` compares the finding and the rule pack with those it last showed, stores copies, and then
 * replaces the folder text and, through `fillRules`, the rows of the card. The buttons act on the
 * stored finding, so it has to match what is on screen.
 */
#include "Tarvik/screens/scan/finding_detail.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "CrandleUI/card.h"
#include "CrandleUI/hairline.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/section_label.h"
#include "Tarvik/model/areas/scan_model.h"
#include "Tarvik/screens/items/explain.h"
#include "Tarvik/screens/items/level_badge.h"
#include "Tarvik/screens/items/mono_text.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/scan_findings.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;
using crandle::ui::PillButton;
using crandle::ui::PlainText;

// Empties a layout whose widgets sit directly in it, as in the folder slot and the rules card; it
// does not go into nested layouts. Each widget is hidden at once because `deleteLater` waits for
// the event loop, and until then the old row would show among the new ones. `takeAt` hands over
// the item, so it is deleted here.
void clear(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

}  // namespace

FindingDetail::FindingDetail(std::shared_ptr<ScanModel> model, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      name_(new PlainText({}, Fonts::headline15, Ink::primary(), 1)),
      folderSlot_(new QWidget),
      rulesCard_(new crandle::ui::Card(14)),
      ignore_(new PillButton(qText(Words::ignore()), false, false, this)),
      reveal_(new PillButton(qText(Words::showInFinder()), false, false, this)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // The body takes the viewport's width, so long texts wrap instead of running out sideways, where
  // no scroll bar would show.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll);
  auto* body = new QWidget;
  // `setWidget` turns the body's background fill on, so the fill can only be switched off after
  // this call.
  scroll->setWidget(body);
  // The scroll area fills what it holds; the pane shows the area's own background.
  body->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(name_);
  // The slot owns this layout. It gives the folder text a place of its own, so `show` can swap
  // that text without touching the name above it.
  new QVBoxLayout(folderSlot_);
  folderSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  texts->addWidget(folderSlot_);
  header->addLayout(texts, 1);
  header->addSpacing(8);
  header->addWidget(new LevelBadge(Level::known, false), 0, Qt::AlignVCenter);
  column->addLayout(header);

  auto* rules = new QVBoxLayout;
  rules->setSpacing(8);
  rules->addWidget(new crandle::ui::SectionLabel(qText(Words::theRules())));
  // Not kept in a member: `fillRules` finds it again through the card. The spacing is 0 because
  // each row brings its own padding and the hairlines mark the joins.
  auto* hitColumn = new QVBoxLayout(rulesCard_);
  hitColumn->setContentsMargins(0, 0, 0, 0);
  hitColumn->setSpacing(0);
  rules->addWidget(rulesCard_);
  column->addLayout(rules);

  auto* cards = new QHBoxLayout;
  cards->setSpacing(12);
  cards->addWidget(new Explain(qText(Words::knownTitle()), qText(Words::knownLine())), 1,
                   Qt::AlignTop);
  cards->addWidget(new Explain(qText(Words::holdTitle()), qText(Words::holdLine())), 1,
                   Qt::AlignTop);
  column->addLayout(cards);

  auto* actions = new QHBoxLayout;
  ignore_->setToolTip(qText(Words::ignoreHelp()));
  actions->addWidget(ignore_);
  actions->addStretch(1);
  actions->addWidget(reveal_);
  column->addLayout(actions);
  column->addStretch(1);

  // Both buttons read `finding_` when clicked, so connecting them once serves each finding shown
  // later.
  connect(ignore_, &QAbstractButton::clicked, this, [this] {
    // A copy: the ignore takes the finding out of the report this pane shows.
    const FileFinding finding = finding_;
    model_->ignoreFinding(finding.ignoreKey(), finding.path.name());
  });
  connect(reveal_, &QAbstractButton::clicked, this, [this] { model_->reveal(finding_.path); });
}

void FindingDetail::show(const FileFinding& finding) {
  // The source lines come from the installed pack, so a new pack lists them again.
  if (shown_ && finding == finding_ && shownRules_ == *model_->rules) return;
  // Marks that something has been shown, so a first finding equal to the empty starting value is
  // still filled in. The copies below must be stored before `fillRules`, which reads `finding_`.
  shown_ = true;
  finding_ = finding;
  shownRules_ = *model_->rules;
  name_->setText(qText(shownText(finding.path.name())));
  clear(folderSlot_->layout());
  // The path is cut on the left, so the folders nearest the file stay readable.
  folderSlot_->layout()->addWidget(new MonoText(qText(shownText(finding.path.parent().string())),
                                                Ink::secondary(), 1, Qt::ElideLeft));
  fillRules();
}

// Rebuilds the whole card from the stored finding and the model's current pack. The list of texts,
// the divider count and the note are reset along with the widgets, since the old pointers would
// dangle once the event loop deletes those.
void FindingDetail::fillRules() {
  QLayout* column = rulesCard_->layout();
  clear(column);
  hits_.clear();
  dividers_ = 0;
  partial_ = nullptr;
  const std::optional<RulePack>& pack = *model_->rules;
  for (const HitEntry& entry : hitEntries(finding_, pack ? &*pack : nullptr)) {
    // A line goes before each row but the first; `hits_` is still empty then because a row is
    // recorded at the end of its pass. Three hits give two dividers, and a partial read adds a
    // third.
    if (!hits_.empty()) {
      column->addWidget(new crandle::ui::Hairline(0));
      ++dividers_;
    }
    // A widget, not a bare layout, so that `clear` can hide and delete the row as one piece.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(12);
    HitTexts texts{
        .number = new PlainText(qText(entry.number), Fonts::smallNumber, Ink::secondary(), 1),
        .family = new PlainText(qText(entry.family), Fonts::body13, Ink::secondary(), 0),
        .rule = new MonoText(qText(entry.rule), Ink::tertiary(), 2, Qt::ElideRight),
        .source = nullptr};
    // A fixed width makes the words of each row start at 16 + 20 + 12 = 48, whatever the number of
    // digits.
    texts.number->setFixedWidth(20);
    line->addWidget(texts.number, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    words->addWidget(new PlainText(qText(entry.reason), Fonts::title13, Ink::primary(), 0));
    words->addWidget(texts.family);
    words->addWidget(texts.rule);
    if (entry.sourceLine) {
      texts.source =
          new PlainText(qText(*entry.sourceLine), Fonts::captionText, Ink::tertiary(), 0);
      words->addWidget(texts.source);
    }
    line->addLayout(words, 1);
    column->addWidget(row);
    hits_.push_back(texts);
  }
  if (finding_.partial) {
    column->addWidget(new crandle::ui::Hairline(0));
    ++dividers_;
    partial_ = new PlainText(qText(Words::partialNote()), Fonts::captionText, Ink::secondary(), 0);
    // Carries the note's padding, and like the rows it is a widget so that `clear` can remove it.
    auto* holder = new QWidget;
    auto* pad = new QVBoxLayout(holder);
    pad->setContentsMargins(16, 16, 16, 16);
    pad->addWidget(partial_);
    column->addWidget(holder);
  }
}

}  // namespace tarvik::screens
