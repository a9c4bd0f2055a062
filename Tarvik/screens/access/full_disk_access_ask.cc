#include "Tarvik/screens/access/full_disk_access_ask.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/window_shortcuts.h"
#include "Tarvik/model/areas/access_model.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

constexpr int kAskGap = 16;
constexpr int kAskTopBottom = 12;

}  // namespace

FullDiskAccessAsk::FullDiskAccessAsk(std::shared_ptr<AccessModel> model,
                                     std::shared_ptr<crandle::ui::Clock> clock, QWidget* parent,
                                     std::optional<bool> openAvailable)
    : QWidget(parent), model_(model) {
  const std::function<bool()> check = model->sources.fullDiskAccess;
  monitor_ = std::make_unique<crandle::ui::PermissionMonitor>(
      crandle::Permission::fullDiskAccess(), check ? check : [] { return false; }, nullptr,
      std::move(clock));

  auto* content = new QWidget;
  auto* centre = new QHBoxLayout(content);
  centre->setContentsMargins(0, kAskTopBottom, 0, kAskTopBottom);
  auto* stackHolder = new QWidget;
  stackHolder->setMaximumWidth(kMaxWidth);
  stackHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* stack = new QVBoxLayout(stackHolder);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(kAskGap);
  step_ = new crandle::ui::PermissionStep(
      crandle::Permission::fullDiskAccess(), model->context->product(),
      qText(Words::readFdaTitle()), qText(Words::readFdaWhy()), "person.badge.key",
      monitor_->granted(), std::nullopt, false,
      [this] {
        if (auto held = model_.lock()) held->system.mac.open(crandle::ui::Links::fullDiskAccess());
      },
      nullptr, openAvailable);
  // Its reason wraps at 420, narrower than the step, so its height for the step's width falls
  // short of what it draws: it keeps the height it asks for.
  step_->setMinimumHeight(step_->sizeHint().height());
  stack->addWidget(step_);
  // Why the account lacks it and how to give it, while it does.
  noFolders_ = wrappedText(Words::readNoFDA(), crandle::ui::Fonts::captionText,
                           crandle::ui::Ink::secondary());
  noFolders_->setVisible(!monitor_->granted());
  stack->addWidget(noFolders_);
  // The window's Return, not only the step's own while it has focus.
  returnKey_ = crandle::ui::windowShortcuts(this, Qt::Key_Return, Qt::NoModifier,
                                            [this] { step_->openButton()->click(); });
  notNow_ = plainButton(Words::setupButton(FirstRun::Action::notNow).value_or(""));
  connect(notNow_, &QAbstractButton::clicked, this, [this] {
    if (auto held = model_.lock()) held->stopReadingGrants();
  });
  stack->addWidget(notNow_, 0, Qt::AlignHCenter);
  stack->addStretch(1);
  // Centred by margins that take what the stack leaves, not by an alignment: an aligned stack
  // would take its preferred width while the scroll area gives it the height of a wider one,
  // which squeezes the step's texts.
  constexpr int kStackStretch = 1000;
  centre->addStretch(1);
  centre->addWidget(stackHolder, kStackStretch);
  centre->addStretch(1);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(clearScroll(content));

  connect(monitor_.get(), &crandle::ui::PermissionMonitor::grantedChanged, this,
          [this](bool granted) {
            step_->setGranted(granted);
            noFolders_->setVisible(!granted);
            followReturn();
            if (!granted) return;
            auto held = model_.lock();
            if (!held) return;
            held->askingFullDiskAccess.set(false);
            held->readAccess();
          });
  followReturn();
}

FullDiskAccessAsk::~FullDiskAccessAsk() = default;

void FullDiskAccessAsk::followReturn() {
  crandle::ui::setShortcutsEnabled(returnKey_,
                                   !monitor_->granted() && step_->openButton()->isEnabled());
}

}  // namespace tarvik::screens
