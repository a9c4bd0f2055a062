/*
 * Draws a compact chooser button and fills its pop-up menu through the callbacks of its source,
 * keeping no copy of the choice. The face is asked for on each sizing, painting and accessibility
 * query, and the lines each time the menu is about to show. Choosing an entry calls back into the
 * source, then has the chip laid out and painted again.
 */
#include "CrandleUI/menu_chip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <cmath>

#include "CrandleUI/literal_text.h"
#include "CrandleUI/menu_look.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

constexpr double kChipGap = 4;
constexpr double kChipChevron = 9;

// QAction and QMenu read "&" as a mnemonic mark; handed-in texts show it as it is.
QString chipPlainText(const std::string& text) {
  return literalMnemonic(QString::fromStdString(text));
}

class MenuChipAccessible final : public QAccessibleWidget {
 public:
  explicit MenuChipAccessible(MenuChipButton* chip)
      : QAccessibleWidget(chip, QAccessible::ButtonMenu) {}
  QString text(QAccessible::Text kind) const override {
    // The current choice is reported as the value, while the name stays the title set in the
    // constructor.
    if (kind == QAccessible::Value) return static_cast<MenuChipButton*>(widget())->faceText();
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* chipAccessible(const QString& key, QObject* object) {
  // Qt passes the class name from the meta-object, namespace included, so renaming or moving the
  // class must change this string too. Null leaves other objects to other factories.
  if (key == QLatin1String("crandle::ui::MenuChipButton"))
    if (auto* chip = qobject_cast<MenuChipButton*>(object)) return new MenuChipAccessible(chip);
  return nullptr;
}

}  // namespace

MenuChipButton::MenuChipButton(const QString& title, Source source, QWidget* parent)
    : QToolButton(parent), source_(std::move(source)), menu_(new QMenu(this)) {
  // A function-local static, so the factory is installed once per process however many chips are
  // made.
  static const bool installed = [] {
    QAccessible::installFactory(chipAccessible);
    return true;
  }();
  (void)installed;
  setAccessibleName(title);
  setFont(qFont(Fonts::button12.weighted(FontSpec::Weight::semibold)));
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Otherwise QMenu would hide separators at the ends and merge neighbouring ones.
  menu_->setSeparatorsCollapsible(false);
  setMenu(menu_);
  connect(menu_, &QMenu::aboutToShow, this, &MenuChipButton::refill);
  followAppearance(menu_, this);
  refill();
}

QString MenuChipButton::faceText() const { return QString::fromStdString(source_.face()); }

void MenuChipButton::refill() {
  // Also deletes the actions the menu owns, and their connections with them.
  menu_->clear();
  for (const MenuLine& line : source_.lines()) {
    switch (line.kind) {
      case MenuLine::Kind::divider:
        menu_->addSeparator();
        break;
      case MenuLine::Kind::header:
        menu_->addSection(chipPlainText(line.text));
        break;
      case MenuLine::Kind::entry: {
        QAction* entry = menu_->addAction(chipPlainText(line.text));
        // Only the current choice is checkable, so the others carry no empty check box. A click
        // that unchecks it does no lasting harm, as the next refill builds the entries anew.
        entry->setCheckable(line.checked);
        entry->setChecked(line.checked);
        entry->setEnabled(line.enabled);
        // The line is captured by value because the vector it comes from is gone once the loop
        // ends.
        connect(entry, &QAction::triggered, this, [this, line] {
          source_.choose(line);
          // The new name may be wider or narrower, so the layout has to ask for the size hint
          // again.
          updateGeometry();
          update();
        });
        break;
      }
    }
  }
}

// Rounds up so the name is not elided for a lost fraction: a 50.3 wide name gives 20 + 50.3 + 4 +
// 9 = 83.3, so 84. The height grows past 26 only for a taller font.
QSize MenuChipButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  const double width =
      2 * kPadding + metrics.horizontalAdvance(faceText()) + kChipGap + kChipChevron;
  return QSize(static_cast<int>(std::ceil(width)),
               std::max(kMinimumHeight, static_cast<int>(std::ceil(metrics.height()))));
}

// Leaves no room for the name: 20 + 4 + 9 = 33 holds just the padding, gap and chevrons.
QSize MenuChipButton::minimumSizeHint() const {
  return QSize(static_cast<int>(2 * kPadding + kChipGap + kChipChevron), sizeHint().height());
}

void MenuChipButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  paintControlCapsule(painter, box, this);

  const double chevronLeft = box.width() - kPadding - kChipChevron;
  drawSymbol(painter, "chevron.up.chevron.down",
             QRectF(chevronLeft, (box.height() - kChipChevron) / 2, kChipChevron, kChipChevron),
             tokenColor(Ink::tertiary(), this), true);
  // The name gets what the chevrons leave: at width 84 they start at 65, leaving 65 - 4 - 10 = 51.
  // Below 33 the difference turns negative, hence the floor of 0.
  const QRectF room(kPadding, 0, std::max(0.0, chevronLeft - kChipGap - kPadding), box.height());
  painter.setPen(tokenColor(Ink::primary(), this));
  painter.setFont(font());
  painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(font()).elidedText(faceText(), Qt::ElideRight, room.width()));
}

}  // namespace crandle::ui
