/*
 * Builds the body of the settings window and sizes it to the chosen tab. A selection makes build()
 * ask the Content callable for a new widget; TabScroll takes it over, measures it and fixes its
 * own height, and the shell fixes its height around that. Later changes take the same path: a
 * layout request of the content or a resize leads to measure(), then apply(), then the height
 * callback, which runs fitHeight().
 */
#include "CrandleUI/settings_shell.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "CrandleUI/backdrop.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/scroll_indicator.h"
#include "CrandleUI/scroll_keys.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// Rounds to the nearest pixel: 12.4 gives 12 and 12.5 gives 13.
constexpr int shellPx(double value) { return static_cast<int>(std::lround(value)); }

// The application's icon at 24 × 24; nothing for assistive technologies to read.
class AppIcon final : public QWidget {
 public:
  explicit AppIcon(QWidget* parent) : QWidget(parent) {
    setFixedSize(shellPx(SettingsHeader::icon), shellPx(SettingsHeader::icon));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The size asked for is multiplied by the pixel ratio, so 24 × 24 at ratio 2 asks for 48 × 48
    // and stays sharp.
    painter.drawPixmap(rect(), QApplication::windowIcon().pixmap(size() * devicePixelRatioF()));
  }
};

// The foot of an overflowing tab: the backdrop the view lies on, clear at the top of the strip
// and whole at its bottom, over the content, so the content fades into the window's background
// as an opacity mask would let it. (Qt cannot draw a graphics effect inside another, and the
// pills of a tab carry theirs.) Clicks go through it.
class Fade final : public QWidget {
 public:
  // Keeps a reference to the owner's pointer, not a copy, so a backdrop set after construction is
  // seen at the next paint. The pointer must stay valid as long as this widget can paint.
  Fade(const QWidget*& backdrop, QWidget* parent) : QWidget(parent), backdrop_(backdrop) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!backdrop_) return;
    QImage strip(size(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    {
      QPainter painter(&strip);
      // Moves the origin to the backdrop's corner as seen from the strip. With the strip 500 px
      // down the window and the backdrop at its top, the shift is -500, so the strip gets the
      // piece of backdrop that lies behind it.
      painter.translate(-mapTo(window(), QPoint()) + backdrop_->mapTo(window(), QPoint()));
      Backdrop::paint(painter, QRectF(backdrop_->rect()), backdrop_);
      painter.resetTransform();
      QLinearGradient mask(0, 0, 0, height());
      mask.setColorAt(0, Qt::transparent);
      mask.setColorAt(1, Qt::black);
      // Keeps the backdrop in proportion to the mask's alpha: none at the top, half midway, all at
      // the bottom. It works on a separate image because painting this way on the widget would
      // also cut into what lies beneath.
      painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      painter.fillRect(rect(), mask);
    }
    QPainter(this).drawImage(0, 0, strip);
  }

 private:
  const QWidget*& backdrop_;
};

}  // namespace

// Returns a callable, not a list, so a screen attached later counts at the next call.
ScreenHeights liveScreenHeights() {
  return [] {
    std::vector<double> heights;
    for (const QScreen* screen : QGuiApplication::screens())
      heights.push_back(screen->availableGeometry().height());
    return heights;
  };
}

// TabScroll

TabScroll::TabScroll(ScreenHeights screens, QWidget* parent)
    : QWidget(parent), screens_(std::move(screens)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  holder_ = new QWidget;
  holderLayout_ = new QVBoxLayout(holder_);
  holderLayout_->setSpacing(0);
  scroll_->setWidget(holder_);
  // The tab lies on the shell's backdrop: neither the view nor what it holds fills itself.
  scroll_->viewport()->setAutoFillBackground(false);
  // Has to follow setWidget, which turns auto-fill on for the widget it takes.
  holder_->setAutoFillBackground(false);
  layout->addWidget(scroll_);
  // A tab that fits is no stop of the keyboard's; one that overflows scrolls from it.
  new ScrollKeys(scroll_, Radius::card);
  // A child of the scroll area, not of the holder, so it stays at the foot while the content
  // moves.
  fade_ = new Fade(backdrop_, scroll_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  apply();
}

double TabScroll::limit() const {
  return tabHeightLimit(screens_ ? screens_() : std::vector<double>{});
}

void TabScroll::setContent(QWidget* content) {
  // content_ is a QPointer and turns null if the widget was destroyed elsewhere, so it is not
  // deleted twice. The deletion is immediate: do not call this from a handler running in the old
  // content.
  if (content_) {
    content_->removeEventFilter(this);
    delete content_.data();
  }
  content_ = content;
  if (content_) {
    holderLayout_->addWidget(content_, 0, Qt::AlignTop);
    content_->installEventFilter(this);
    content_->show();
  }
  measure();
}

void TabScroll::measure() {
  // apply() fixes this widget's height, which can send a resize event back into measure(); the
  // flag breaks that circle.
  if (measuring_) return;
  measuring_ = true;
  double contentHeight = 0;
  if (content_) {
    const int width = std::max(0, this->width() - 2 * shellPx(SettingsHeader::side));
    // Its preferred height at this width, never below its minimum.
    const int preferred = content_->hasHeightForWidth() ? content_->heightForWidth(width)
                                                        : content_->sizeHint().height();
    contentHeight =
        std::max({preferred, content_->minimumSizeHint().height(), content_->minimumHeight(), 0});
  }
  // Without content the last height is kept, so an empty view does not collapse.
  height_ = content_ ? measuredTabHeight(contentHeight, height_, limit()) : height_;
  apply();
  measuring_ = false;
}

void TabScroll::apply() {
  const TabScrollLook shown = look();
  const int side = shellPx(SettingsHeader::side);
  holderLayout_->setContentsMargins(side, 0, side, shellPx(shown.bottomPadding));
  scroll_->setVerticalScrollBarPolicy(shown.indicators ? Qt::ScrollBarAsNeeded
                                                       : Qt::ScrollBarAlwaysOff);
  styleScrollIndicator(scroll_->verticalScrollBar(), this);
  // A tab that fits again returns to its top; left scrolled, it would hide its first rows with no
  // way back.
  if (!shown.scrolls) scroll_->verticalScrollBar()->setValue(0);
  scroll_->verticalScrollBar()->setEnabled(shown.scrolls);
  // Rounded up, so a height of 300.2 gets 301 px and its last line is not cut.
  const int viewHeight = static_cast<int>(std::ceil(shown.viewHeight));
  // True for a shrinking view as well. The callback waits until the end because fitHeight() reads
  // the new height.
  const bool grew = scroll_->height() != viewHeight;
  scroll_->setFixedHeight(viewHeight);
  setFixedHeight(viewHeight);
  fade_->setGeometry(0, viewHeight - shellPx(TabScrollRule::fade), width(),
                     shellPx(TabScrollRule::fade));
  fade_->setVisible(shown.fade > 0);
  fade_->raise();
  if (grew && changed_) changed_();
}

bool TabScroll::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the request before the content has handled it, so measuring now could use the
  // old layout. The queued call runs once control is back in the event loop.
  if (watched == content_ && event->type() == QEvent::LayoutRequest)
    QMetaObject::invokeMethod(this, &TabScroll::measure, Qt::QueuedConnection);
  return QWidget::eventFilter(watched, event);
}

void TabScroll::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  measure();
}

// SettingsShell

SettingsShell::SettingsShell(const QString& name, std::vector<Tab> tabs, std::string selection,
                             double width, Content content, ScreenHeights screens, QWidget* parent)
    : QWidget(parent),
      tabs_(std::move(tabs)),
      selection_(std::move(selection)),
      content_(std::move(content)) {
  // Set before the children are made, so they find it while being constructed.
  UiEnv::setSettingsGlass(this, true);
  backdrop_ = new Backdrop(this);
  backdrop_->lower();

  header_ = new QWidget(this);
  header_->setFixedHeight(shellPx(SettingsHeader::height));
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(shellPx(SettingsHeader::gap));
  icon_ = new AppIcon(header_);
  name_ = new InkLabel(name, Fonts::headline15, Ink::primary(), header_);
  std::vector<ChipPicker::Option> options;
  for (const Tab& tab : tabs_) options.push_back({tab.id, tab.label});
  chips_ = new ChipPicker(name, std::move(options), selection_, header_);
  row->addWidget(icon_, 0, Qt::AlignVCenter);
  row->addWidget(name_, 0, Qt::AlignVCenter);
  row->addSpacerItem(new QSpacerItem(shellPx(SettingsHeader::minSpace), 0, QSizePolicy::Expanding,
                                     QSizePolicy::Minimum));
  row->addWidget(chips_, 0, Qt::AlignVCenter);

  scroll_ = new TabScroll(std::move(screens), this);
  scroll_->setFadeBackdrop(backdrop_);
  scroll_->onHeightChange([this] { fitHeight(); });

  auto* stack = new QVBoxLayout(this);
  stack->setSpacing(0);
  stack->setContentsMargins(0, 0, 0, shellPx(SettingsHeader::side));
  auto* headerRow = new QHBoxLayout;
  headerRow->setContentsMargins(shellPx(SettingsHeader::leading), shellPx(SettingsHeader::top),
                                shellPx(SettingsHeader::trailing), shellPx(SettingsHeader::bottom));
  headerRow->addWidget(header_);
  stack->addLayout(headerRow);
  stack->addWidget(scroll_, 0, Qt::AlignTop);
  setFixedWidth(shellPx(width));

  chips_->onSelect([this](const std::string& tab) {
    if (onSelect_)
      onSelect_(tab);
    else
      setSelection(tab);
  });
  build();
}

void SettingsShell::setSelection(const std::string& tab) {
  // The same tab is built again if its widget is gone, as when the Content callable returned null.
  if (tab == selection_ && scroll_->content()) return;
  selection_ = tab;
  chips_->setSelection(tab);
  build();
}

// The callable runs before setContent does, so the old tab still exists while the new one is being
// built.
void SettingsShell::build() {
  // A new tab is a new widget: none of the old tab's state carries over.
  scroll_->setContent(content_ ? content_(selection_, this) : nullptr);
  // TabScroll reports only a changed height, so a first tab as high as the view already is would
  // otherwise leave the shell unsized.
  fitHeight();
}

// Adds up the header row's margins, the header and the foot margin from the constructor; spacing
// added to that layout has to be added here too.
void SettingsShell::fitHeight() {
  const int height = shellPx(SettingsHeader::top + SettingsHeader::height + SettingsHeader::bottom +
                             SettingsHeader::side) +
                     scroll_->height();
  setFixedHeight(height);
}

void SettingsShell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The backdrop is in no layout, so its size is kept in step here.
  backdrop_->setGeometry(rect());
}

}  // namespace crandle::ui
