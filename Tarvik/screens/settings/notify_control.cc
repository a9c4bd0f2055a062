/*
 * Draws one of two layouts from a computed look: a check mark beside a text, or a right-aligned
 * column with an optional line and an optional button. `setState` computes the look and, when it
 * changed, `build` tears the children down and makes them again. A pointer taken from `button()`
 * or `mark()` therefore holds only until the next change of look.
 */
#include "Tarvik/screens/settings/notify_control.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/screens/items/layout_pieces.h"

namespace tarvik::screens {

namespace {

constexpr int kMarkSide = 15;

// "checkmark.circle.fill" in the accent's ink, read when painted; decorative.
class AllowedMark final : public QWidget {
 public:
  explicit AllowedMark(QWidget* parent = nullptr) : QWidget(parent) {
    setFixedSize(kMarkSide, kMarkSide);
    setAccessibleName({});
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    crandle::ui::drawSymbol(painter, "checkmark.circle.fill", rect(),
                            crandle::ui::tokenColor(crandle::ui::UiEnv::accent(this).ink, this));
  }
};

}  // namespace

NotifyControl::NotifyControl(std::function<void()> allow, std::function<void()> openSettings,
                             bool settingsAvailable, QWidget* parent)
    : QWidget(parent),
      allow_(std::move(allow)),
      openSettings_(std::move(openSettings)),
      settingsAvailable_(settingsAvailable) {
  build();
}

void NotifyControl::setState(std::optional<FirstRun::Notify> state, bool failed) {
  NotifyControlLook look = notifyControlLook(state, failed);
  // An unchanged look keeps the present widgets, so reading the same permission again does not
  // replace a button that may have the focus.
  if (look == look_ && layout()) return;
  look_ = std::move(look);
  build();
}

void NotifyControl::build() {
  // Guarded pointers, because deleting one child may take another listed one with it; deleting the
  // null that remains does nothing.
  QList<QPointer<QWidget>> children;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) children << child;
  for (const QPointer<QWidget>& child : children) delete child.data();
  // A widget holds one layout at a time, so the old one has to go before either branch below
  // installs its own.
  delete layout();
  button_ = nullptr;
  mark_ = nullptr;

  using crandle::ui::Fonts;
  using crandle::ui::Ink;
  if (look_.allowed) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    mark_ = new AllowedMark;
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    row->addWidget(wrappedText(*look_.allowed, Fonts::body13, Ink::primary(), 1), 0,
                   Qt::AlignVCenter);
    return;
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  if (look_.offLine) {
    column->addWidget(wrappedText(*look_.offLine, Fonts::captionText, Ink::secondary(), 1), 0,
                      Qt::AlignRight);
  }
  if (!look_.button) return;
  crandle::ui::PillButton* button = plainButton(look_.button->title);
  const bool allows = look_.button->does == NotifyControlLook::Button::Does::allow;
  // Only the settings button depends on the desktop; the one that asks for the permission stays
  // enabled.
  button->setEnabled(allows || settingsAvailable_);
  connect(button, &QAbstractButton::clicked, this, [this, allows] {
    const auto& run = allows ? allow_ : openSettings_;
    if (run) run();
  });
  column->addWidget(button, 0, Qt::AlignRight);
  button_ = button;
}

}  // namespace tarvik::screens
