#include "Tarvik/screens/access/access_row.h"

#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/symbols.h"
#include "Tarvik/model/areas/access_model.h"
#include "Tarvik/screens/access/privacy_pane.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr int kRowSide = 16;
constexpr int kRowTopBottom = 10;
constexpr int kRowGap = 12;
constexpr int kRowLineGap = 2;
constexpr double kRowSymbolSize = 18;

// What stands for a program without an icon of its own.
const QIcon& genericProgramIcon() {
  static const QIcon icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
  return icon;
}

const crandle::ui::TwoTone& inkOf(const AccessLine& line) {
  return line.strong ? Ink::primary() : Ink::secondary();
}

}  // namespace

QString escapedToolTip(const std::string& text) {
  // Qt reads a tooltip that looks like markup as markup; as markup with the text escaped, a
  // name such as "<img src=x>" shows exactly as written.
  return QStringLiteral("<qt>%1</qt>").arg(qText(text).toHtmlEscaped());
}

AccessRow::AccessRow(std::shared_ptr<AccessModel> model, AccessKind kind, const AccessEntry& entry,
                     base::Date now, QWidget* parent)
    : QWidget(parent), model_(model), kind_(kind), entry_(entry), now_(now) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kRowSide, kRowTopBottom, kRowSide, kRowTopBottom);
  row->setSpacing(kRowGap);
  // The icon's room and the gap after it: a layout puts no gap beside a spacing.
  row->addSpacing(kIconSize + kRowGap);
  auto* column = new QWidget;
  text_ = new QVBoxLayout(column);
  text_->setContentsMargins(0, 0, 0, 0);
  text_->setSpacing(kRowLineGap);
  // The name wraps onto three lines at most, as a Startup row's does; a longer one is cut and
  // reads whole in its tooltip.
  nameText_ = wrappedText({}, Fonts::title13, Ink::primary(), kListedNameLines);
  text_->addWidget(nameText_);
  row->addWidget(column, 1, Qt::AlignTop);
  buttonSlot_ = new QWidget;
  auto* slot = new QHBoxLayout(buttonSlot_);
  slot->setContentsMargins(0, 0, 0, 0);
  row->addWidget(buttonSlot_, 0, Qt::AlignTop);
  showEntry(entry, now);
}

void AccessRow::setEntry(const AccessEntry& entry, base::Date now) {
  if (entry == entry_ && now == now_) return;
  showEntry(entry, now);
}

void AccessRow::showEntry(const AccessEntry& entry, base::Date now) {
  entry_ = entry;
  now_ = now;
  name_ = qText(entry.name);
  nameText_->setText(name_);
  setAccessibleName(name_);

  icon_ = accessRowIcon(entry);
  // A running program that is no app bundle has no icon file of its own.
  std::optional<rimvale::ItemPath> bundle;
  if (icon_.app && icon_.app->name().ends_with(".app")) bundle = icon_.app;
  appIcon_.show(model_.lock(), std::move(bundle));

  std::vector<AccessLine> lines = accessRowLines(entry, now);
  if (lines != shownLines_) {
    for (crandle::ui::PlainText* line : lines_) delete line;
    lines_.clear();
    for (const AccessLine& line : lines) {
      lines_.push_back(wrappedText(line.text, Fonts::captionText, inkOf(line), kLineLimit));
      text_->addWidget(lines_.back());
      // Counted in the layout at once, not a turn later as a layout shows what it is given.
      if (isVisible()) lines_.back()->show();
    }
    shownLines_ = std::move(lines);
  }
  showButton();
  update();
}

void AccessRow::showButton() {
  const AccessRowButton look = accessRowButton(entry_, privacyPaneOpens(kind_));
  if (button_ != nullptr && look.action == buttonLook_.action && look.hint == buttonLook_.hint) {
    return;
  }
  buttonLook_ = look;
  delete button_;
  button_ = nullptr;
  buttonSlot_->setVisible(look.action != AccessRowButton::Action::none);
  if (look.action == AccessRowButton::Action::none) return;
  button_ = plainButton(look.title);
  button_->setAccessibleDescription(qText(look.hint));
  if (look.action == AccessRowButton::Action::turnOff) {
    button_->setToolTip(escapedToolTip(look.hint));
  }
  buttonSlot_->layout()->addWidget(button_);
  connect(button_, &QAbstractButton::clicked, this, [this] {
    auto held = model_.lock();
    if (!held) return;
    if (buttonLook_.action == AccessRowButton::Action::turnOff) {
      held->openPrivacyPane(kind_);
    } else if (entry_.app) {
      held->reveal(*entry_.app);
    }
  });
}

void AccessRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect box(kRowSide, kRowTopBottom, kIconSize, kIconSize);
  if (icon_.app) {
    if (const QImage image = appIcon_.image(); !image.isNull()) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(QRectF(box), image);
    } else {
      genericProgramIcon().paint(&painter, box);
    }
    return;
  }
  crandle::ui::drawSymbol(
      painter, icon_.symbol,
      QRectF(box.center().x() - kRowSymbolSize / 2 + 0.5,
             box.center().y() - kRowSymbolSize / 2 + 0.5, kRowSymbolSize, kRowSymbolSize),
      crandle::ui::tokenColor(Ink::tertiary(), this));
}

}  // namespace tarvik::screens
