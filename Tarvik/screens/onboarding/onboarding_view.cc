#include "Tarvik/screens/onboarding/onboarding_view.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "CrandleUI/fade_picture.h"
#include "CrandleUI/focus_ring.h"
#include "CrandleUI/glass_window.h"
#include "CrandleUI/literal_text.h"
#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/scroll_indicator.h"
#include "CrandleUI/settings_router.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/window_shortcuts.h"
#include "Tarvik/model/areas/shared_model.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/onboarding/onboarding_pages.h"

namespace tarvik::screens {

namespace {

constexpr int kEdge = 36;
constexpr int kTop = 38;
// The access page starts higher. In DejaVu Sans the permission step's reason wraps onto four
// lines at its 420 maximum, so the step is 440 high; with 16 and the two lines about working
// without access (28) the page needs 484, and 600 less the 88 of the foot leaves 474 below a
// 38 inset. At 38 the layout would take the 10 out of the gaps; 24 keeps every gap.
constexpr int kAccessTop = 24;
// The least of the page kept above the foot on a screen too low for the whole window.
constexpr int kLeastPage = 120;

// A frameless button whose title is in the accent's ink, medium weight, underlined while the
// keyboard focuses it.
class TextLink final : public QAbstractButton {
 public:
  explicit TextLink(const QString& title) {
    setText(title);
    setAccessibleName(title);
    setFont(crandle::ui::qFont(
        crandle::ui::Fonts::body13.weighted(crandle::ui::FontSpec::Weight::medium)));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    QColor ink = crandle::ui::tokenColor(crandle::ui::UiEnv::accent(this).ink, this);
    if (isDown()) ink = crandle::ui::faded(ink, 0.7);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    ring_.paintUnderline(painter, QRectF(rect()));
  }

 private:
  crandle::ui::FocusRing ring_{this};
};

// Takes `widget` out of its place now and lets its picture fade out over what replaces it.
void fadeAway(QWidget* widget, bool animated, const crandle::ui::Animation& animation) {
  if (!widget) return;
  if (animated && widget->isVisible()) crandle::ui::FadePicture::fadeOut(widget, animation, false);
  // It may hold the button being pressed: it goes on a later turn.
  widget->hide();
  widget->deleteLater();
}

void raisePictures(QWidget* host) {
  for (auto* picture : host->findChildren<crandle::ui::FadePicture*>(Qt::FindDirectChildrenOnly))
    picture->raise();
}

}  // namespace

OnboardingView::OnboardingView(std::shared_ptr<FirstRunFlow> flow,
                               crandle::ui::PermissionMonitor& fullDiskAccess, QWidget* parent)
    : QWidget(parent), flow_(std::move(flow)), fullDiskAccess_(fullDiskAccess) {
  setFixedWidth(kSize.width());
  setMaximumHeight(kSize.height());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* pageHost = new QWidget;
  pageArea_ = new QVBoxLayout(pageHost);
  pageArea_->setContentsMargins(kEdge, kTop, kEdge, 0);
  // Where the window is lower than the page, the page scrolls and the foot stays whole.
  pageScroll_ = clearScroll(pageHost);
  pageScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  column->addWidget(pageScroll_, 1);

  foot_ = new crandle::ui::WindowFoot(kEdge, true);
  foot_->row()->setSpacing(12);
  dots_ = new crandle::ui::StepDots(FirstRun::steps, *flow_->step);
  foot_->row()->addWidget(dots_, 0, Qt::AlignVCenter);
  foot_->row()->addStretch(1);
  column->addWidget(foot_);

  showStep(false);
  buildBar(false);
  const auto follow = [this](auto&&) {
    if (ChecksPage* checks = checksPage()) checks->follow();
  };
  observations_.push_back(flow_->step.observe([this](int step) {
    if (step == shownStep_) return;
    dots_->setCurrent(step);
    showStep(true);
    buildBar(true);
  }));
  observations_.push_back(flow_->notify.observe(follow));
  observations_.push_back(flow_->model()->settings.observe(follow));
  connect(&fullDiskAccess_, &crandle::ui::PermissionMonitor::grantedChanged, this,
          [this](bool granted) { followAccess(granted); });
}

AccessPage* OnboardingView::accessPage() const { return dynamic_cast<AccessPage*>(page_); }
ChecksPage* OnboardingView::checksPage() const { return dynamic_cast<ChecksPage*>(page_); }

QSize OnboardingView::minimumSizeHint() const {
  return {kSize.width(), kLeastPage + foot_->sizeHint().height()};
}

void OnboardingView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // In the window's look, which it takes once it is shown in the window.
  crandle::ui::styleScrollIndicator(pageScroll_->verticalScrollBar(), this);
}

bool OnboardingView::granted() const { return fullDiskAccess_.granted(); }

bool OnboardingView::reduceMotion() const { return crandle::ui::UiEnv::reduceMotion(this); }

void OnboardingView::showStep(bool animated) {
  const int step = *flow_->step;
  fadeAway(page_, animated, crandle::ui::Motion::snappyFor(reduceMotion()));
  const std::weak_ptr<FirstRunFlow> weak = flow_;
  if (step == 0) {
    page_ = welcomePage(*flow_->model());
  } else if (step == 1) {
    page_ = new AccessPage(*flow_->model(), granted(), [weak] {
      if (const auto flow = weak.lock()) flow->perform(FirstRun::Action::openSystemSettings);
    });
  } else {
    const std::string link =
        crandle::ui::Links::notificationSettings(flow_->model()->context->bundleId());
    page_ = new ChecksPage(flow_, granted(), crandle::ui::SettingsRouter::hasTarget(link));
  }
  shownStep_ = step;
  pageArea_->setContentsMargins(kEdge, step == 1 ? kAccessTop : kTop, kEdge, 0);
  pageArea_->addWidget(page_);
  page_->show();  // at once, not on the loop's next turn
  raisePictures(pageArea_->parentWidget());
  pageScroll_->verticalScrollBar()->setValue(0);
}

void OnboardingView::buildBar(bool animated) {
  fadeAway(bar_, animated, crandle::ui::Motion::snappyFor(reduceMotion()));
  buttons_.clear();
  bar_ = new QWidget;
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  const std::weak_ptr<FirstRunFlow> weak = flow_;
  for (const FirstRunBarButton& shown : firstRunBar(*flow_->step, granted(), *flow_->notify)) {
    const QString title = crandle::ui::literalMnemonic(qText(shown.title));
    QAbstractButton* button = shown.form == FirstRunBarButton::Form::link
                                  ? static_cast<QAbstractButton*>(new TextLink(title))
                                  : new crandle::ui::PillButton(title, shown.prominent, true);
    const auto press = [weak, action = shown.action] {
      if (const auto flow = weak.lock()) flow->perform(action);
    };
    connect(button, &QAbstractButton::clicked, bar_, press);
    if (shown.takesReturn)
      crandle::ui::windowShortcuts(button, Qt::Key_Return, Qt::NoModifier, press);
    if (shown.takesEscape)
      crandle::ui::windowShortcuts(button, Qt::Key_Escape, Qt::NoModifier, press);
    row->addWidget(button, 0, Qt::AlignVCenter);
    buttons_.push_back(button);
  }
  foot_->row()->addWidget(bar_);
  bar_->show();
  raisePictures(foot_);
}

void OnboardingView::followAccess(bool granted) {
  if (AccessPage* access = accessPage()) access->setGranted(granted);
  if (ChecksPage* checks = checksPage()) checks->setGranted(granted);
  buildBar(false);
}

}  // namespace tarvik::screens
