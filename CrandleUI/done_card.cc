/*
 * Builds the closing card of a flow: a drawn check, a number that starts at zero, a line of text,
 * an offer to put things back, a panel of skipped items and the button that goes on. The
 * constructor lays everything out once, and showEvent later moves the number to its real value.
 * The number's wording comes from the caller's function, which is given the value to show. User
 * actions leave through the callbacks passed in, except copying the skipped list, which goes to
 * the pasteboard.
 */
#include "CrandleUI/done_card.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/card.h"
#include "CrandleUI/focus_ring.h"
#include "CrandleUI/motion_pieces.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/window_shortcuts.h"

namespace crandle::ui {
namespace {

QString fromCopy(const std::string& text) { return QString::fromStdString(text); }

// The Put Back link: semibold in the accent's ink, no chrome, the pointing hand; underlined
// while the keyboard focuses it.
class PutBackLink final : public QAbstractButton {
 public:
  explicit PutBackLink(QWidget* parent) : QAbstractButton(parent) {
    setText(fromCopy(Copy::Flow::putBack()));
    setFont(qFont(Fonts::body13.weighted(FontSpec::Weight::semibold)));
    setCursor(Qt::PointingHandCursor);
  }
  QSize sizeHint() const override {
    // One pixel is added to the measured advance as spare room for the text, which is drawn
    // centred on a single line.
    return QSize(fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().height());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The accent is read from the environment at each paint, so the link takes a new accent with
    // the next repaint.
    painter.setPen(tokenColor(UiEnv::accent(this).ink, this));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    ring_.paintUnderline(painter, QRectF(rect()));
  }

 private:
  FocusRing ring_{this};
};

}  // namespace

DoneCard::DoneCard(double value, std::function<QString(double)> text, const QString& line,
                   std::vector<Skipped> skipped, std::shared_ptr<Pasteboard> pasteboard,
                   std::optional<std::function<void()>> putBack, Next next, QWidget* parent)
    : QWidget(parent),
      value_(value),
      text_(std::move(text)),
      skipped_(std::move(skipped)),
      pasteboard_(std::move(pasteboard)) {
  setMaximumWidth(kMaximumWidth);
  auto* stack = new QVBoxLayout(this);
  const int pad = static_cast<int>(Space::xl);
  stack->setContentsMargins(pad, pad, pad, pad);
  stack->setSpacing(static_cast<int>(Space::s));
  stack->addWidget(new CheckDraw(44, this), 0, Qt::AlignHCenter);
  stack->addSpacing(4);
  // Built at zero with the matching text, so the first show has a starting point to count from.
  number_ = new RollingNumber(0, text_(0), qFont(Fonts::heroNumber), this);
  stack->addWidget(number_, 0, Qt::AlignHCenter);
  stack->addWidget(new PlainText(line, Fonts::body13, Ink::secondary(), 0, Qt::AlignHCenter, this));
  wayBack_ = buildWayBack(putBack);
  stack->addWidget(wayBack_, 0, Qt::AlignHCenter);
  // With nothing skipped, neither the panel nor its copy button is built.
  if (!skipped_.empty()) {
    stack->addSpacing(static_cast<int>(Space::s));
    stack->addWidget(buildSkipped());
  }
  stack->addSpacing(static_cast<int>(Space::l));
  next_ = new PillButton(next.title, true, true, this);
  // The lambda holds its own copy of the action, as the next parameter is gone once the
  // constructor returns. Return and Escape below run the same action, so there is no separate way
  // to cancel this card.
  connect(next_, &QAbstractButton::clicked, this, [run = next.run] { run(); });
  stack->addWidget(next_, 0, Qt::AlignHCenter);
  windowShortcuts(this, Qt::Key_Return, Qt::NoModifier, next.run);
  windowShortcuts(this, Qt::Key_Escape, Qt::NoModifier, next.run);
}

// Builds the row whether or not a way back exists, so wayBack_ and putBack_ point to real widgets
// in both cases. Only the click connection and the visibility depend on putBack.
QWidget* DoneCard::buildWayBack(const std::optional<std::function<void()>>& putBack) {
  auto* offer = new QWidget(this);
  auto* row = new QHBoxLayout(offer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(static_cast<int>(Space::xs));
  auto* question = new PlainText(fromCopy(Copy::Flow::changedMind()), Fonts::body13,
                                 Ink::secondary(), 1, Qt::AlignLeft, offer);
  // Stops the layout from squeezing the question below the width of its full text.
  question->setMinimumWidth(question->sizeHint().width());
  row->addWidget(question);
  putBack_ = new PutBackLink(offer);
  row->addWidget(putBack_);
  if (putBack) {
    connect(putBack_, &QAbstractButton::clicked, this, [run = *putBack] { run(); });
  } else {
    // In its place yet unseen, unheard and unclickable: the card keeps its height.
    QSizePolicy policy = offer->sizePolicy();
    // Qt layouts normally give up the space of a hidden widget; this flag makes them keep it, so
    // cards with and without the offer line up.
    policy.setRetainSizeWhenHidden(true);
    offer->setSizePolicy(policy);
    offer->hide();
  }
  return offer;
}

QWidget* DoneCard::buildSkipped() {
  auto* panel = new Card(Radius::card, this);
  auto* stack = new QVBoxLayout(panel);
  const int pad = static_cast<int>(Space::m);
  stack->setContentsMargins(pad, pad, pad, pad);
  stack->setSpacing(static_cast<int>(Space::xs));
  auto* header = new QHBoxLayout;
  header_ = new SectionLabel(
      fromCopy(Copy::Flow::skipped(static_cast<std::int64_t>(skipped_.size()))), panel);
  header->addWidget(header_);
  header->addStretch();
  copy_ = new PillButton(fromCopy(Copy::Flow::copy()), false, false, panel);
  // The text is put together at the click from skipped_, the same list the rows below are made
  // from.
  connect(copy_, &QAbstractButton::clicked, this,
          [this] { pasteboard_->setText(QString::fromStdString(skippedText(skipped_))); });
  header->addWidget(copy_);
  stack->addLayout(header);
  for (const Skipped& item : skipped_) {
    auto* row = new PlainText(QString::fromStdString(skippedLine(item)), Fonts::captionText,
                              Ink::tertiary(), 1, Qt::AlignLeft, panel);
    // Ignoring the width hint keeps one long item from widening the panel and the card; the row
    // takes whatever width the panel has.
    row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    stack->addWidget(row);
  }
  return panel;
}

// The height is asked for at the card's maximum width, because wrapped text needs more height the
// narrower it gets. A layout whose height does not depend on width falls back to the usual hint.
QSize DoneCard::sizeHint() const {
  const int width = kMaximumWidth;
  return QSize(width, layout()->hasHeightForWidth() ? layout()->heightForWidth(width)
                                                    : QWidget::sizeHint().height());
}

void DoneCard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored, and do not trigger the count. Only a show made by the program does.
  if (!event->spontaneous()) countUp();
}

// The first call takes the number from 0 to value_; a later show sets the same value again. The
// value and its text are passed together, so the two agree.
void DoneCard::countUp() {
  shown_ = value_;
  number_->setValue(shown_, text_(shown_));
}

}  // namespace crandle::ui
