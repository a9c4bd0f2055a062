/*
 * Joins the model, the tray item and the panel: published changes go out to the icon and the menu,
 * and clicks come in to the panel and the window callbacks. The constructor builds the menu, then
 * the panel with its view, and then draws the icon, an order the steps depend on. Showing the
 * panel starts a sampling loop in which each finished sample sets the timer for the next.
 * Callbacks that can arrive late check a QPointer to the controller before they touch it.
 */
#include "Tarvik/screens/menu_bar/status_controller.h"

#include "CrandleKit/text/copy.h"
#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/status_glyph.h"
#include "CrandleUI/system_look.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/status_menu_bar.h"
#include "Tarvik/screens/menu_bar/panel_view.h"
#include "Tarvik/screens/menu_bar/tray_glyph.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

// The wait between the end of one live-use sample and the next, in seconds.
constexpr double kSampleEvery = 2;

}  // namespace

StatusController::StatusController(std::shared_ptr<ScreensModel> model,
                                   std::unique_ptr<crandle::ui::StatusAnchor> item,
                                   std::function<void()> openWindow,
                                   std::function<void()> openSettings,
                                   std::shared_ptr<crandle::ui::Clock> clock,
                                   std::unique_ptr<crandle::ui::DesktopSwitches> switches)
    : model_(std::move(model)), item_(std::move(item)) {
  const QPointer<StatusController> self(this);
  // panel_ is looked up when the action runs, not when it is wrapped, so the menu can be wired
  // before the panel exists.
  const auto closingFirst = [self](std::function<void()> then) {
    return [self, then = std::move(then)] {
      if (!self) return;
      self->panel_->close();
      then();
    };
  };
  // The menu takes its copies first, because the panel's factory moves openWindow and openSettings
  // away.
  buildMenu(closingFirst(openWindow), closingFirst(openSettings));
  panel_ = std::make_unique<crandle::ui::MenuBarPanel>(
      *item_,
      [&] {
        view_ = new PanelView(model_, closingFirst(std::move(openWindow)),
                              closingFirst(std::move(openSettings)));
        crandle::ui::UiEnv::setAccent(view_, model_->context->accent());
        return view_;
      },
      std::move(clock), std::move(switches));
  panel_->setOnToggle([self] {
    if (self) self->toggle();
  });
  // Comes after the panel, because the ink is resolved against view_.
  refreshIcon();
  // Waiting for a later turn lets values published together both be in place when refreshIcon
  // reads them.
  const auto refreshLater = [self, &loop = model_->loop()](const auto&) {
    loop.post([self] {
      if (self) self->refreshIcon();
    });
  };
  bag_.push_back(model_->startup.observe(refreshLater));
  bag_.push_back(model_->downloadFindings.observe(refreshLater));
  connect(&crandle::ui::SystemLook::current(), &crandle::ui::SystemLook::changed, this,
          &StatusController::refreshIcon);
  connect(item_.get(), &crandle::ui::StatusAnchor::visibilityChanged, this,
          &StatusController::saveIconVisibility);
}

StatusController::~StatusController() {
  stopSampling();
  // A QPointer is cleared only in ~QObject, after the members are gone, so the handler's check
  // would still pass if the panel closed during its own destruction.
  panel_->setOnClose({});
  // menu_ is declared after item_ and so is destroyed before it; the item has to let go of the
  // menu first.
  item_->setMenu(nullptr);
}

void StatusController::buildMenu(std::function<void()> openWindow,
                                 std::function<void()> openSettings) {
  menu_ = std::make_unique<QMenu>();
  const std::string& name = model_->context->product().name;
  const auto add = [this](const std::string& text, std::function<void()> run) {
    QAction* action = menu_->addAction(qText(text));
    connect(action, &QAction::triggered, this, std::move(run));
    return action;
  };
  add(Words::openApp(name), openWindow);
  const std::weak_ptr<ScreensModel> weak = model_;
  QAction* scan = add(Words::quickScan(), [weak, openWindow] {
    if (const auto model = weak.lock()) model->startScan(ScanPlan::quick(), false);
    openWindow();
  });
  add(Words::settingsEllipsis(), std::move(openSettings));
  menu_->addSeparator();
  add(crandle::Copy::Menus::quit(name),
      [this] { crandle::ui::UiEnv::macCalls(menu_.get()).quit(); });
  // Holds the action as a plain pointer. bag_ is declared after menu_, so the observation goes
  // before the menu that owns the action.
  const auto follow = [scan](const ScanPhase& phase) {
    scan->setEnabled(!std::holds_alternative<ScanPhase::Running>(phase.value));
  };
  // Applied once by hand, so a menu built during a scan starts with the action disabled.
  follow(*model_->scanPhase);
  bag_.push_back(model_->scanPhase.observe(follow));
  item_->setMenu(menu_.get());
}

void StatusController::toggle() {
  if (panel_->isShown()) {
    panel_->close();
  } else {
    showPanel();
  }
}

void StatusController::refreshIcon() {
  const bool marked = glyphMarked(*model_->startup, *model_->downloadFindings);
  const QColor ink = crandle::ui::tokenColor(crandle::ui::Ink::primary(), view_);
  // An unmarked glyph gets its ink here. A marked one is drawn black first, and inkedIcon then
  // colours glyph and mark together by their alpha.
  const crandle::ui::DescribedIcon base{
      .icon = trayGlyphIcon(marked ? QColor(Qt::black) : ink),
      .description = qText(glyphDescription(model_->context->config()).value_or(""))};
  if (!marked) {
    item_->setIcon(base.icon, base.description);
  } else {
    const crandle::ui::DescribedIcon shown =
        crandle::ui::StatusGlyph::image(base, crandle::ui::StatusMark::attention);
    item_->setIcon(inkedIcon(shown.icon, ink), shown.description);
  }
  item_->setToolTip(qText(model_->context->product().name));
}

void StatusController::showPanel() {
  model_->pruneDownloadFindings();
  const QPointer<StatusController> self(this);
  // Set before show, so that a close during the opening is noticed too.
  panel_->setOnClose([self] {
    if (self) self->stopSampling();
  });
  panel_->show(crandle::ui::MenuBarPanel::Sharing::readOnly);
  // Ends an earlier loop, so two never run side by side.
  stopSampling();
  // A panel that did not open brings no later close to end the sampling, so none is started.
  if (!panel_->isShown()) return;
  sampling_ = true;
  sample();
}

void StatusController::sample() {
  const QPointer<StatusController> self(this);
  // The first opening raises samplerRun_ to 1, and this sample keeps 1. Closing makes it 2, so a
  // completion arriving late finds 1 against 2 and sets no timer; reopening makes it 3 and starts
  // a separate loop.
  const int run = samplerRun_;
  model_->refreshLiveUse(true, [self, run] {
    if (!self || self->samplerRun_ != run) return;
    self->sampler_ = self->model_->loop().after(kSampleEvery, [self, run] {
      if (self && self->samplerRun_ == run) self->sample();
    });
  });
}

void StatusController::stopSampling() {
  // Resetting the timer cannot reach a sample already under way; the new number makes its
  // completion return early.
  ++samplerRun_;
  sampler_.reset();
  sampling_ = false;
}

void StatusController::saveIconVisibility(bool visible) {
  if (model_->settings->showIcon == visible) return;
  // The whole value is copied and written back, so the other settings keep what they hold.
  TarvikSettings changed = *model_->settings;
  changed.showIcon = visible;
  model_->setSettings(changed);
}

}  // namespace tarvik::screens
