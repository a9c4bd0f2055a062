/*
 * Tests a permission, follows its state and shows the step that asks for it. By default
 * PermissionMonitor hands isGranted and probeFolders to a ProbeThread; late answers and folder
 * changes are queued back to the monitor's own thread and go through GrantMonitor, which decides
 * when grantedChanged is emitted. PermissionStep has no link to the monitor: its caller passes the
 * state in through setGranted, which builds the whole content anew and lays a FadingPicture of the
 * old look on top.
 */
#include "CrandleUI/permissions.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "CrandleKit/permissions/full_disk_access.h"
#include "CrandleKit/permissions/running_mac.h"
#include "CrandleKit/text/copy.h"
#include "CrandleUI/card.h"
#include "CrandleUI/glass_accessible.h"
#include "CrandleUI/live_clock.h"
#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/motion_effect.h"
#include "CrandleUI/motion_pieces.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/settings_router.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// A widget that paints with a function, at a fixed size.
class Painted final : public QWidget {
 public:
  Painted(QSize size, std::function<void(QPainter&, const QWidget&)> paint,
          QWidget* parent = nullptr)
      : QWidget(parent), paint_(std::move(paint)) {
    setFixedSize(size);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint_(painter, *this);
  }

 private:
  std::function<void(QPainter&, const QWidget&)> paint_;
};

// The 60 × 60 disc of the accent gradient with the step's symbol, over a shadow of the
// accent's top colour (0.35, radius 8, 2 down) that follows the accent as it repaints.
class IconDisc final : public QWidget {
 public:
  explicit IconDisc(std::string symbol) : symbol_(std::move(symbol)) {
    setFixedSize(60, 60);
    setAccessibleName(QString());
    effect_ = new MotionEffect(this);
    setGraphicsEffect(effect_);
    // The shadow's circle is taken from rect(), so the fixed size has to be set before this.
    effect_->setShadows({shadow()});
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The shadow's colour is checked against the accent at each repaint. Comparing first means a
    // paint with an unchanged accent asks the effect for nothing.
    if (const ShapeShadow wanted = shadow(); effect_->shadows() != std::vector{wanted})
      effect_->requestShadows({wanted});
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(accentGradient(UiEnv::accent(this), UiEnv::appearance(this), bounds));
    painter.drawEllipse(bounds);
    painter.setPen(QPen(QColor(255, 255, 255, int(0.3 * 255)), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(strokeInside(bounds));
    drawSymbol(painter, symbol_, QRectF(17, 17, 26, 26), tokenColor(Ink::onAccent(), this), true);
  }

 private:
  ShapeShadow shadow() const {
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    return {circle, faded(tokenColor(UiEnv::accent(this).top, this), 0.35), 8, QPointF(0, 2)};
  }

  std::string symbol_;
  MotionEffect* effect_;
};

QWidget* iconDisc(const std::string& symbol) { return new IconDisc(symbol); }

// A picture of the step as it was, laid over the rebuilt step and fading out with the snappy
// motion, so a change of state cross-fades. Takes no clicks; goes when faded.
class FadingPicture final : public QWidget {
 public:
  // The tween starts at 1 and heads for 0 on the clock of the widget underneath. Being a child of
  // that widget, the picture also goes when the step is built again before the fade ends.
  FadingPicture(QPixmap picture, QWidget* over)
      : QWidget(over), picture_(std::move(picture)), clock_(UiEnv::clock(over)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(over->rect());
    opacity_.moveTo(0, Motion::snappyFor(UiEnv::reduceMotion(over)), clock_->now());
    frames_ = clock_->everyFrame([this] {
      update();
      // Deleted later, not here: this runs inside the callback that frames_ holds, and deleting
      // now would destroy the ticket during its own call.
      if (!opacity_.moving(clock_->now())) deleteLater();
    });
    show();
    raise();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setOpacity(std::clamp(opacity_.value(clock_->now()), 0.0, 1.0));
    painter.drawPixmap(0, 0, picture_);
  }

 private:
  QPixmap picture_;
  std::shared_ptr<Clock> clock_;
  Tween opacity_{1};
  std::unique_ptr<ClockTicket> frames_;
};

QWidget* numberDot(int number) {
  return new Painted(QSize(16, 16), [number](QPainter& painter, const QWidget& widget) {
    const Accent accent = UiEnv::accent(&widget);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(tokenColor(accent.top, &widget), 0.16));
    painter.drawEllipse(QRectF(widget.rect()));
    painter.setPen(tokenColor(accent.ink, &widget));
    painter.setFont(qFont(Fonts::smallNumber));
    painter.drawText(widget.rect(), Qt::AlignCenter, QString::number(number));
  });
}

QWidget* divider() {
  auto* line = new Painted(QSize(1, 1), [](QPainter& painter, const QWidget& widget) {
    painter.fillRect(widget.rect(), tokenColor(Surface::hairline(), &widget));
  });
  // Painted fixed both sides at 1. Opening the width range again lets the layout stretch the line
  // while its height stays 1.
  line->setMinimumWidth(0);
  line->setMaximumWidth(QWIDGETSIZE_MAX);
  return line;
}

QWidget* instruction(int number, const QString& text, int extraBelow) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(16, 12, 16, extraBelow);
  layout->setSpacing(10);
  layout->addWidget(numberDot(number), 0, Qt::AlignTop);
  auto* label = new InkLabel(text, Fonts::body13, Ink::primary());
  label->setWordWrap(true);
  layout->addWidget(label, 1);
  return row;
}

QWidget* hint(const QString& text) {
  auto* label = new InkLabel(text, Fonts::captionText, Ink::tertiary());
  label->setWordWrap(true);
  // 42 lines the hint up with the instruction's text: 16 for the margin, 16 for the number dot and
  // 10 for the spacing.
  label->setContentsMargins(42, 0, 16, 12);
  return label;
}

QWidget* statusLine(bool granted) {
  auto* status = new QWidget;
  auto* layout = new QHBoxLayout(status);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  QString text;
  if (granted) {
    layout->addWidget(new Painted(QSize(15, 15), [](QPainter& painter, const QWidget& widget) {
      drawSymbol(painter, "checkmark.circle.fill", QRectF(widget.rect()),
                 tokenColor(UiEnv::accent(&widget).ink, &widget), true);
    }));
    text = qText(Copy::Permission::granted());
    layout->addWidget(new InkLabel(text, Fonts::title13, Ink::primary()));
  } else {
    layout->addWidget(new PulseDot(8, status));
    text = qText(Copy::Permission::waiting());
    layout->addWidget(new InkLabel(text, Fonts::body13, Ink::secondary()));
  }
  status->setAccessibleName(text);
  return status;
}

// The capsules of a pane: each entry's text rectangle and capsule, laid out left to right.
struct Crumb {
  QRectF capsule;
  QString text;
  bool last;
};

constexpr double kChevron = 9;
constexpr double kCrumbSpacing = 6;

// Sizing and painting both call this, so their rectangles agree. Each capsule is measured in the
// weight it is drawn in, with 9 px of padding on either side of the text. A text 50.3 wide gives a
// capsule of 51 + 18 = 69; the next one starts 6 + 9 + 6 = 21 further on, at 90. An empty pane
// gives an empty list.
std::vector<Crumb> layOutCrumbs(const std::vector<std::string>& pane) {
  std::vector<Crumb> crumbs;
  double x = 0;
  for (std::size_t i = 0; i < pane.size(); ++i) {
    const bool last = i + 1 == pane.size();
    if (i > 0) x += kCrumbSpacing + kChevron + kCrumbSpacing;
    const QFont font = qFont(
        Fonts::button12.weighted(last ? FontSpec::Weight::semibold : FontSpec::Weight::medium));
    const QFontMetricsF metrics(font);
    const QString text = qText(pane[i]);
    const QRectF capsule(x, 0, std::ceil(metrics.horizontalAdvance(text)) + 18,
                         std::ceil(metrics.height()) + 8);
    crumbs.push_back({capsule, text, last});
    x = capsule.right();
  }
  return crumbs;
}

}  // namespace

// Without a chosen Mac the answer is false before any probe is opened. Opening a probe may block
// on that Mac's disk; as the monitor's default check this runs on the probe thread.
bool isGranted(const Permission& permission) {
  if (permission.id != "fullDiskAccess") return false;
  const auto mac = RunningMac::currentIfSet();
  if (!mac) return false;
  return FullDiskAccess::granted(FullDiskAccess::probes(*mac), [&](const std::string& path) {
    return FullDiskAccess::open(*mac, path);
  });
}

QStringList probeFolders() {
  QStringList folders;
  const auto mac = RunningMac::currentIfSet();
  if (!mac) return folders;
  for (const std::string& probe : FullDiskAccess::probes(*mac))
    if (const auto host = mac->hostPathOf(probe))
      folders << QFileInfo(QString::fromStdString(*host)).path();
  folders.removeDuplicates();
  return folders;
}

namespace {

std::vector<std::string> hostPaths(const QStringList& folders) {
  std::vector<std::string> paths;
  for (const QString& folder : folders) paths.push_back(folder.toStdString());
  return paths;
}

}  // namespace

// probe_ is declared before core_, so it exists by the time core_ gets a test that reaches it
// through latestAnswer(). The default check captures its own copy of the permission because it
// outlives this call. An empty `nudgeFolders` list is kept as given; only leaving it out brings in
// probeFolders().
PermissionMonitor::PermissionMonitor(Permission permission, std::function<bool()> check,
                                     std::shared_ptr<Defaults> remember,
                                     std::shared_ptr<Clock> clock,
                                     std::optional<QStringList> nudgeFolders)
    : probe_(check ? std::move(check)
                   : std::function<bool()>([permission] { return isGranted(permission); }),
             hostPaths(nudgeFolders.value_or(probeFolders())),
             {.lateAnswer =
                  [this](bool granted) {
                    // The answer arrives on the probe thread. Queuing it on `this` moves it to the
                    // monitor's thread, where latest_ and core_ are used without locks, and drops
                    // it if the monitor is destroyed first.
                    QMetaObject::invokeMethod(
                        this, [this, granted] { publishLate(granted); }, Qt::QueuedConnection);
                  },
              // The change carries nothing but the wish to test again.
              .changed =
                  [this] {
                    QMetaObject::invokeMethod(
                        this, [this] { core_.nudge(); }, Qt::QueuedConnection);
                  }}),
      core_(
          permission, [this] { return latestAnswer(); }, std::move(remember),
          clock ? std::move(clock) : LiveClock::shared()) {
  core_.setOnPublish([this](bool granted) { emit grantedChanged(granted); });
}

QStringList PermissionMonitor::watchedFolders() const {
  QStringList folders;
  for (const std::string& folder : probe_.watched()) folders << qText(folder);
  return folders;
}

// While a late answer is being published, the core must read that answer and not start another
// test, which could wait up to kPatience again. At other times a test with no answer in time
// leaves latest_ as it was: false at first, later the last answer received.
bool PermissionMonitor::latestAnswer() {
  if (publishingLate_) return latest_;
  if (const auto fresh = probe_.test(kPatience)) latest_ = *fresh;
  return latest_;
}

// The answer is stored before the refresh because core_ reads it back through latestAnswer(). The
// flag covers just this refresh, so the next one tests anew.
void PermissionMonitor::publishLate(bool granted) {
  latest_ = granted;
  publishingLate_ = true;
  core_.refresh();
  publishingLate_ = false;
}

void PermissionMonitor::openSettings(const MacCalls& calls) const {
  calls.open(QUrl(qText(Links::of(permission()))));
}

PathCrumbs::PathCrumbs(std::vector<std::string> pane, QWidget* parent)
    : QWidget(parent), pane_(std::move(pane)) {
  QStringList names;
  for (const std::string& entry : pane_) names << qText(entry);
  setAccessibleName(names.join(", "));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

std::vector<QRectF> PathCrumbs::capsuleRects() const {
  std::vector<QRectF> rects;
  for (const Crumb& crumb : layOutCrumbs(pane_)) rects.push_back(crumb.capsule);
  return rects;
}

QSize PathCrumbs::sizeHint() const {
  const auto crumbs = layOutCrumbs(pane_);
  if (crumbs.empty()) return QSize(0, 0);
  // The last capsule's right edge is the full width: two capsules of 69 give 69 + 21 + 69 = 159.
  return QSize(int(std::ceil(crumbs.back().capsule.right())),
               int(std::ceil(crumbs.back().capsule.height())));
}

void PathCrumbs::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const Accent accent = UiEnv::accent(this);
  const QColor top = tokenColor(accent.top, this);
  for (const Crumb& crumb : layOutCrumbs(pane_)) {
    // Only the first capsule starts at 0, so each later one gets a chevron before it. For a
    // capsule starting at 90 the box spans 75 to 84, 6 px from either neighbour.
    if (crumb.capsule.left() > 0) {
      const QRectF box(crumb.capsule.left() - kCrumbSpacing - kChevron,
                       crumb.capsule.center().y() - kChevron / 2, kChevron, kChevron);
      drawSymbol(painter, "chevron.right", box, tokenColor(Ink::tertiary(), this), true);
    }
    painter.setPen(
        QPen(crumb.last ? faded(top, 0.45) : tokenColor(Surface::controlStroke(), this), 1));
    painter.setBrush(crumb.last ? faded(top, 0.14) : tokenColor(Surface::control(), this));
    painter.drawPath(capsulePath(strokeInside(crumb.capsule)));
    painter.setFont(qFont(Fonts::button12.weighted(crumb.last ? FontSpec::Weight::semibold
                                                              : FontSpec::Weight::medium)));
    painter.setPen(crumb.last ? tokenColor(accent.ink, this) : tokenColor(Ink::secondary(), this));
    painter.drawText(crumb.capsule, Qt::AlignCenter, crumb.text);
  }
}

// openAvailable_ is worked out from the member permission_, since the parameter has been moved
// from by then; this relies on permission_ being declared earlier. A given `openAvailable`
// replaces the lookup's result.
PermissionStep::PermissionStep(Permission permission, Product product, QString title, QString why,
                               std::string symbol, bool granted,
                               std::optional<std::function<void()>> reopen, bool returnOpens,
                               std::function<void()> open, QWidget* parent,
                               std::optional<bool> openAvailable)
    : QWidget(parent),
      permission_(std::move(permission)),
      product_(std::move(product)),
      title_(std::move(title)),
      why_(std::move(why)),
      symbol_(std::move(symbol)),
      granted_(granted),
      reopen_(std::move(reopen)),
      returnOpens_(returnOpens),
      open_(std::move(open)),
      openAvailable_(openAvailable.value_or(SettingsRouter::hasTarget(Links::of(permission_)))) {
  // Without focus the step would get no key presses, and Return could not open the settings.
  setFocusPolicy(Qt::StrongFocus);
  build();
}

// The order matters: the picture is taken before granted_ and the widgets change, and laid on
// after build(), which deletes the direct children and would take it away. A change during a
// running fade grabs the half-faded look, so the new fade starts from what is on screen. A hidden
// step changes without a picture.
void PermissionStep::setGranted(bool granted) {
  if (granted == granted_) return;
  const QPixmap before = isVisible() ? grab() : QPixmap();
  granted_ = granted;
  build();
  if (!before.isNull()) new FadingPicture(before, this);
}

// Replaces the whole content, so pointers got from openButton(), reopenButton() or crumbs() end
// with the next call.
void PermissionStep::build() {
  // A card removes its shadow with it, so the children are held by guarded pointers.
  QList<QPointer<QWidget>> children;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) children << child;
  for (const QPointer<QWidget>& child : children) delete child.data();
  // A QWidget takes no second layout while it has one, so the old one has to go before the new
  // stack is made.
  delete layout();
  openButton_ = reopenButton_ = nullptr;
  // buildCard() appends to hints_, so the texts of the previous state would otherwise stay in the
  // list.
  hints_.clear();

  auto* stack = new QVBoxLayout(this);
  stack->setSpacing(0);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(iconDisc(symbol_), 0, Qt::AlignHCenter);
  stack->addSpacing(16);
  auto* title = new InkLabel(title_, Fonts::onboardingTitle, Ink::primary());
  title->setAlignment(Qt::AlignHCenter);
  stack->addWidget(title);
  markAsHeading(title);
  stack->addSpacing(8);
  auto* why = new InkLabel(why_, Fonts::body13, Ink::secondary());
  why->setWordWrap(true);
  why->setAlignment(Qt::AlignHCenter);
  why->setMaximumWidth(420);
  // As wide as it may be, up to 420, with equal room on either side: its stretch outweighs the
  // sides' until it reaches its width.
  QSizePolicy wide(QSizePolicy::Expanding, QSizePolicy::Preferred);
  wide.setHeightForWidth(true);
  why->setSizePolicy(wide);
  // In a 600 px row the paragraph stops at 420 and each side gets 90; in a 300 px row the sides
  // get less than 1 px each.
  constexpr int kParagraphStretch = 1000;
  auto* whyRow = new QHBoxLayout;
  whyRow->setContentsMargins(0, 0, 0, 0);
  whyRow->setSpacing(0);
  whyRow->addStretch(1);
  whyRow->addWidget(why, kParagraphStretch);
  whyRow->addStretch(1);
  stack->addLayout(whyRow);
  stack->addSpacing(24);
  stack->addWidget(buildCard());
  stack->addSpacing(16);
  stack->addLayout(buildActions());
  stack->addStretch(1);
}

QWidget* PermissionStep::buildCard() {
  auto* card = new Card(Radius::card);
  auto* rows = new QVBoxLayout(card);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  auto* crumbsRow = new QHBoxLayout;
  crumbsRow->setContentsMargins(16, 12, 16, 12);
  crumbs_ = new PathCrumbs(permission_.pane);
  crumbsRow->addWidget(crumbs_);
  crumbsRow->addStretch();
  rows->addLayout(crumbsRow);
  rows->addWidget(divider());
  rows->addWidget(instruction(1, qText(Copy::Permission::goTo(permission_)), 0));
  rows->addWidget(instruction(2, qText(Copy::Permission::turnOn(product_.name)), 6));
  hints_ << qText(Copy::Permission::notListed(product_.name));
  // A granted step shows one hint and a missing permission two; screen recording has its own
  // wording for the second.
  if (!granted_)
    hints_ << qText(permission_ == Permission::screenRecording()
                        ? Copy::Permission::stuck(product_.name)
                        : Copy::Permission::stuckAddAgain(product_.name));
  rows->addSpacing(12);
  for (const QString& text : hints_) rows->addWidget(hint(text));
  return card;
}

// The reopen button is made only when an action was given and the permission is missing; that
// check is what lets its handler dereference reopen_.
QBoxLayout* PermissionStep::buildActions() {
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(statusLine(granted_), 0, Qt::AlignVCenter);
  row->addStretch();
  if (reopen_ && !granted_) {
    auto* reopen = new PillButton(qText(Copy::Permission::quitAndReopen()), false, true);
    connect(reopen, &QAbstractButton::clicked, this, [this] { (*reopen_)(); });
    row->addWidget(reopen);
    reopenButton_ = reopen;
  }
  auto* open = new PillButton(qText(Copy::Permission::openSettings()), !granted_, true);
  // keyPressEvent() asks the button whether it is enabled, so this also decides whether Return
  // works.
  open->setEnabled(openAvailable_);
  connect(open, &QAbstractButton::clicked, this, [this] { open_(); });
  row->addWidget(open);
  openButton_ = open;
  return row;
}

// With the permission granted or the button disabled, Return goes on to QWidget, whose handler
// ignores the event so that a parent widget can take it. openButton_ is set here because the
// constructor has already run build().
void PermissionStep::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && event->modifiers() == Qt::NoModifier && returnOpens_ && !granted_ &&
      openButton_->isEnabled()) {
    open_();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace crandle::ui
