/*
 * Builds the widgets for the three steps of the first run from a few shared layout helpers. The
 * first step is a plain widget that is filled once, while the other two are classes that keep
 * pointers to the parts that change later. On the checks page the controls write a changed copy of
 * the settings to the flow's model, and `follow` carries what the model holds back into the
 * controls. The access state comes from the caller through `setGranted`, so these pages don't
 * watch it themselves.
 */
#include "Tarvik/screens/onboarding/onboarding_pages.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

#include "CrandleUI/chip_picker.h"
#include "CrandleUI/glass_accessible.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/model/areas/shared_model.h"
#include "Tarvik/screens/items/drawn_app_icon.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/notify_control.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/symbol_mark.h"
#include "TarvikCore/scan/schedule.h"
#include "TarvikCore/text/words.h"
#include "base/enum_table.h"

namespace tarvik::screens {

namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr int kIconSide = 72;
// Narrower than the page, so the line wraps before the edges. `OnboardingView` leaves 600 - 2 × 36
// = 528 for a page, so with no scroll bar the centred line stays at least 34 from either side.
constexpr int kWithoutWidth = 460;

// The application's icon: the desktop's when the application has one, else the tray glyph in
// white on the accent. Decorative.
class AppIcon final : public QWidget {
 public:
  AppIcon() { setFixedSize(kIconSide, kIconSide); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read again on each paint, so an icon set after this widget was made shows the next time it
    // paints.
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
      icon.paint(&painter, rect());
      return;
    }
    paintDrawnAppIcon(painter, QRectF(rect()), crandle::ui::UiEnv::accent(this),
                      crandle::ui::UiEnv::appearance(this));
  }
};

// The layout comes back without a parent: the caller must set it on a widget or add it to another
// layout, which then owns it. The margins are cleared because a layout set on a widget would
// otherwise take the style's defaults.
QVBoxLayout* stack(int spacing) {
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

// The title, read as a heading, over its body text.
QLayout* heading(const std::string& title, const std::string& body) {
  QVBoxLayout* column = stack(8);
  crandle::ui::PlainText* titleText = wrappedText(title, Fonts::onboardingTitle, Ink::primary());
  crandle::ui::markAsHeading(titleText);
  column->addWidget(titleText);
  column->addWidget(wrappedText(body, Fonts::body13, Ink::secondary()));
  return column;
}

// A symbol in the accent's ink, then its text.
QLayout* point(const crandle::ui::Accent& accent, std::string symbol, const std::string& text) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  // Each point asks for the same 22-wide box, so with the spacing of 12 the texts start at 34
  // whatever the symbol. The text's stretch of 1 gives it the rest of the row to wrap in.
  row->addWidget(new SymbolMark(std::move(symbol), accent.ink, 13, QSize(22, 16)), 0,
                 Qt::AlignVCenter);
  row->addWidget(wrappedText(text, Fonts::body13, Ink::primary()), 1, Qt::AlignVCenter);
  return row;
}

QLayout* doesntDo() {
  QVBoxLayout* section = stack(8);
  // The label gets a row of its own so that it can have margins the card doesn't share, and the
  // stretch after it keeps it at the leading edge.
  auto* label = new QHBoxLayout;
  label->setContentsMargins(4, 4, 4, 0);
  label->addWidget(new crandle::ui::SectionLabel(qText(Words::setupDoesntLabel())));
  label->addStretch(1);
  section->addLayout(label);
  QVBoxLayout* lines = stack(8);
  lines->addWidget(wrappedText(Words::setupDoesntStop(), Fonts::body13, Ink::primary()));
  lines->addWidget(wrappedText(Words::setupDoesntAll(), Fonts::captionText, Ink::secondary()));
  section->addWidget(cardAround(lines, 16));
  return section;
}

}  // namespace

// Reads the model once and keeps no reference to it, so a change made while the page shows appears
// only when the page is built again. The widget has no parent: the caller owns it until a layout
// takes it in.
QWidget* welcomePage(const SharedModel& model) {
  auto* page = new QWidget;
  QVBoxLayout* column = stack(16);
  page->setLayout(column);
  // Without an alignment the layout would centre a widget of fixed width in the column.
  column->addWidget(new AppIcon, 0, Qt::AlignLeft);
  column->addLayout(heading(Words::setupWelcomeTitle(), Words::setupWelcomeBody()));
  QVBoxLayout* points = stack(10);
  const crandle::ui::Accent& accent = model.context->accent();
  points->addLayout(point(accent, "viewfinder", Words::setupPointRules()));
  points->addLayout(point(accent, "power", Words::setupPointStartup()));
  points->addLayout(point(accent, "arrow.uturn.backward", Words::setupPointHold()));
  points->addLayout(point(accent, "internaldrive", Words::setupPointLocal()));
  column->addLayout(points);
  column->addLayout(doesntDo());
  // A first run that comes because the state is kept anew on this computer says where.
  if (const std::optional<std::string>& kept = model.stateKeptHere())
    column->addWidget(wrappedText(*kept, Fonts::captionText, Ink::secondary()));
  // Takes the spare height, so the parts above keep their own heights and gaps at the top of the
  // page.
  column->addStretch(1);
  return page;
}

// The step and the line are made without a parent, and adding them to the page's layout makes the
// page their owner. The column has no spacing of its own, so the 16 added between the two is the
// whole gap.
AccessPage::AccessPage(const SharedModel& model, bool granted, std::function<void()> open,
                       QWidget* parent)
    : QWidget(parent),
      step_(new crandle::ui::PermissionStep(crandle::Permission::fullDiskAccess(),
                                            model.context->product(), qText(Words::setupFdaTitle()),
                                            qText(Words::setupFdaWhy()), "internaldrive", granted,
                                            std::nullopt, false, std::move(open))),
      without_(new crandle::ui::PlainText(qText(Words::setupFdaWithout()), Fonts::captionText,
                                          Ink::secondary(), 0, Qt::AlignHCenter)) {
  QVBoxLayout* column = stack(0);
  setLayout(column);
  column->addWidget(step_);
  column->addSpacing(16);
  without_->setMaximumWidth(kWithoutWidth);
  column->addWidget(without_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  // Must come after the line is in the page's layout: showing a widget that has no parent would
  // open it as a window of its own.
  without_->setVisible(!granted);
}

void AccessPage::setGranted(bool granted) {
  step_->setGranted(granted);
  without_->setVisible(!granted);
}

// The page shares ownership of the flow. Whether the notification settings can be opened is fixed
// here for the life of the page, while the access state can change later.
ChecksPage::ChecksPage(std::shared_ptr<FirstRunFlow> flow, bool granted,
                       bool notifySettingsAvailable, QWidget* parent)
    : QWidget(parent), flow_(std::move(flow)) {
  const TarvikSettings& settings = *flow_->model()->settings;
  QVBoxLayout* column = stack(16);
  setLayout(column);
  column->addLayout(heading(Words::setupChecksTitle(), Words::setupChecksBody()));

  auto* card = new crandle::ui::SettingsCard(std::nullopt);
  newFiles_ = new crandle::ui::SettingsSwitch(
      qText(Words::watchDownloads()), qText(Words::setupChecksFiles()), settings.watchDownloads);
  // The callbacks hold the flow weakly, so a control doesn't keep it alive by itself. Once the
  // flow is gone, a flip, a chip or a button does nothing.
  const std::weak_ptr<FirstRunFlow> weak = flow_;
  newFiles_->onFlip([weak](bool on) {
    const auto flow = weak.lock();
    if (!flow) return;
    // Starts from the settings as they are at the flip, not as they were when the page was built,
    // because `setSettings` takes the whole value. A schedule picked in between is therefore kept.
    TarvikSettings changed = *flow->model()->settings;
    changed.watchDownloads = on;
    flow->model()->setSettings(changed);
  });
  card->addRow(newFiles_);

  // A chip's id is the raw text of its case. The same text names the first selection, comes back
  // in `onSelect` and is compared in `follow`, so these places must keep using `rawText`.
  std::vector<crandle::ui::ChipPicker::Option> options;
  for (const ScheduledScan scan : base::allCases<ScheduledScan>()) {
    options.push_back({std::string(base::rawText(scan)), qText(Words::scheduledChip(scan))});
  }
  schedule_ = new crandle::ui::ChipPicker(qText(Words::scheduleTitle()), std::move(options),
                                          std::string(base::rawText(settings.scheduled)));
  schedule_->onSelect([weak](const std::string& id) {
    const auto flow = weak.lock();
    // An id that names no case gives no value, and the settings are then left as they were.
    const auto scan = base::caseNamed<ScheduledScan>(id);
    if (!flow || !scan) return;
    TarvikSettings changed = *flow->model()->settings;
    changed.scheduled = *scan;
    flow->model()->setSettings(changed);
  });
  card->addRow(new crandle::ui::SettingsRow(qText(Words::scheduleTitle()),
                                            qText(Words::setupChecksSchedule()), schedule_));

  // Starts without a permission state; the `follow` call that ends this constructor gives it the
  // flow's.
  notify_ = new NotifyControl(std::nullopt, false,
                              {.allow =
                                   [weak] {
                                     if (const auto flow = weak.lock())
                                       flow->perform(FirstRun::Action::allowNotifications);
                                   },
                               .openSettings =
                                   [weak] {
                                     if (const auto flow = weak.lock())
                                       flow->perform(FirstRun::Action::openNotificationSettings);
                                   },
                               .canOpenSettings = notifySettingsAvailable});
  card->addRow(new crandle::ui::SettingsRow(qText(Words::setupNotifyTitle()),
                                            qText(Words::setupNotifyLine()), notify_));
  column->addWidget(card);

  auto* prompt = new QHBoxLayout;
  prompt->setContentsMargins(4, 0, 4, 0);
  prompt_ = wrappedText(Words::setupChecksPrompt(), Fonts::captionText, Ink::secondary());
  prompt->addWidget(prompt_);
  column->addLayout(prompt);
  column->addStretch(1);
  // These come last because `follow` uses all three controls, and `setGranted` may show the
  // prompt, which has its parent only once its row is in the page's column.
  setGranted(granted);
  follow();
}

// Only the prompt depends on access; the switch, the chips and the notification control are left
// alone.
void ChecksPage::setGranted(bool granted) { prompt_->setVisible(!granted); }

// Reads the current values instead of being handed what changed, so one method serves both
// observers in `OnboardingView`, and calling it again does no harm.
void ChecksPage::follow() {
  const TarvikSettings& settings = *flow_->model()->settings;
  newFiles_->setOn(settings.watchDownloads);
  const std::string scheduled(base::rawText(settings.scheduled));
  // A selection that already matches is not set again, for instance when only the downloads switch
  // changed.
  if (schedule_->selection() != scheduled) schedule_->setSelection(scheduled);
  notify_->setState(*flow_->notify, false);
}

}  // namespace tarvik::screens
