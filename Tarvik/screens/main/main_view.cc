#include "Tarvik/screens/main/main_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <utility>

#include "CrandleUI/action_bar.h"
#include "CrandleUI/after_first_frame.h"
#include "CrandleUI/area_sidebar.h"
#include "CrandleUI/counted_confirm.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/turning_ring.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/undo_line.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/model/held_items_area.h"
#include "Tarvik/screens/access/access_view.h"
#include "Tarvik/screens/held/held_view.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/message_alert.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/snappy_change.h"
#include "Tarvik/screens/log/log_view.h"
#include "Tarvik/screens/logic/item_looks.h"
#include "Tarvik/screens/logic/main_window.h"
#include "Tarvik/screens/logic/scan_findings.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "Tarvik/screens/scan/scan_view.h"
#include "Tarvik/screens/startup/startup_view.h"
#include "Tarvik/screens/status/status_view.h"
#include "Tarvik/screens/trust_sheet/trust_sheet.h"
#include "TarvikCore/text/words.h"
#include "base/enum_table.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr Area kMainAreas[] = {Area::status, Area::scan, Area::startup,
                               Area::access, Area::held, Area::log};
constexpr int kMainSidebarTop = 30;
constexpr int kMainHeaderSide = 18;
constexpr int kMainHeaderHeight = 34;
constexpr int kMainHeaderPad = 8;
constexpr int kMainBodySide = 18;
constexpr int kMainBodyBottom = 12;
constexpr double kMainSidebarFill = 0.5;
constexpr char kMainSpaceName[] = "tarvik.main";
constexpr int kMainSpinnerSize = 16;
constexpr double kMainSpinnerLine = 2;
constexpr double kMainSpinnerTurns = 3600;

std::string areaId(Area area) { return std::string(base::rawText(area)); }

// The sidebar's column: the control fill at 50 % behind the tiles.
class SidebarColumn final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(
        rect(), crandle::ui::tokenColor(
                    withOpacity(crandle::ui::Surface::control(), kMainSidebarFill), this));
  }
};

// A small indeterminate spinner named for what runs; it turns while that lasts (an hour at most).
QWidget* makeSpinner(const std::string& name, const char* objectName, const QWidget* host) {
  auto* ring = new crandle::ui::TurningRing(Ink::secondary(), kMainSpinnerLine, kMainSpinnerTurns,
                                            crandle::ui::UiEnv::reduceMotion(host));
  ring->setFixedSize(kMainSpinnerSize, kMainSpinnerSize);
  ring->setAccessibleName(qText(name));
  ring->setObjectName(objectName);
  return ring;
}

}  // namespace

MainView::MainView(std::shared_ptr<ScreensModel> model, QWidget* parent, ScanHost scan)
    : QWidget(parent),
      model_(model),
      area_(std::make_shared<crandle::ui::Observed<std::string>>(areaId(*model->area))) {
  setObjectName(kMainSpaceName);
  setMinimumSize(kMinimumSize);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* sideColumn = new SidebarColumn;
  auto* sideLayout = new QVBoxLayout(sideColumn);
  sideLayout->setContentsMargins(0, kMainSidebarTop, 0, 0);
  std::weak_ptr<ScreensModel> weak = model;
  sidebar_ = new crandle::ui::AreaSidebar(
      {}, area_, QString(kMainSpaceName), [weak](const std::string& id, const QRectF& frame) {
        auto held = weak.lock();
        const auto area = base::caseNamed<Area>(id);
        if (!held || !area) return;
        held->motion->tileFrames[*area] =
            crandle::ui::WindowRect{frame.x(), frame.y(), frame.width(), frame.height()};
      });
  // The sidebar's glass runs down to the window's foot.
  sideLayout->addWidget(sidebar_, 1);
  row->addWidget(sideColumn);
  areaWatch_ = area_->watch([this](const auto&) {
    auto held = model_.lock();
    const auto area = base::caseNamed<Area>(area_->get());
    if (held && area && *area != *held->area) held->area.set(*area);
  });

  // The main column reaches the window's foot, beside the sidebar; the undo line floats over it
  // while it shows, so no empty band waits at the foot of every area.
  mainSide_ = new QWidget;
  mainColumn_ = new QVBoxLayout(mainSide_);
  mainColumn_->setContentsMargins(0, 0, 0, 0);
  mainColumn_->setSpacing(0);
  header_ = new QWidget;
  header_->setFixedHeight(kMainHeaderHeight + 2 * kMainHeaderPad);
  // Check Again is made once, ahead of the body, so it keeps its place in the Tab order while
  // the header's line is built again.
  checkAgainButton_ = plainButton(Words::checkAgain());
  checkAgainButton_->setParent(header_);
  connect(checkAgainButton_, &QAbstractButton::clicked, this, [this] {
    if (auto held = model_.lock()) held->lookAtStartup();
  });
  mainColumn_->addWidget(header_);
  // A stacked layout lays its pages over its whole rectangle, margins ignored: the body's
  // padding is the holder's.
  auto* bodyHolder = new QWidget;
  auto* padding = new QVBoxLayout(bodyHolder);
  padding->setContentsMargins(kMainBodySide, 0, kMainBodySide, kMainBodyBottom);
  bodies_ = new QStackedLayout;
  padding->addLayout(bodies_);
  if (!scan.pasteboard) scan.pasteboard = std::make_shared<crandle::ui::SystemPasteboard>();
  scan_ = std::move(scan);
  mainColumn_->addWidget(bodyHolder, 1);
  row->addWidget(mainSide_, 1);

  checkAgainKey_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
  checkAgainKey_->setContext(Qt::WindowShortcut);
  connect(checkAgainKey_, &QShortcut::activated, this, [this] {
    if (checkAgain_ != nullptr && checkAgain_->isEnabled()) checkAgain_->click();
  });

  const auto header = [this](const auto&) { showHeader(); };
  observations_.push_back(model->area.observe([this](const auto&) { showArea(); }));
  observations_.push_back(model->startup.observe(header));
  observations_.push_back(model->checkedAt.observe(header));
  observations_.push_back(model->rules.observe(header));
  observations_.push_back(model->looking.observe(header));
  observations_.push_back(model->holdingBusy.observe([this](const auto&) {
    showHeader();
    showHoldBar();
  }));
  observations_.push_back(model->rows.observe([this](const auto&) { showHoldBar(); }));
  observations_.push_back(model->macReadOnly.observe([this](const auto&) { showHoldBar(); }));
  observations_.push_back(model->startup.observe([this](const auto&) { showHoldBar(); }));
  observations_.push_back(model->scanPhase.observe([this](const auto&) { showSidebar(); }));
  observations_.push_back(model->held.observe([this](const auto&) { showSidebar(); }));
  observations_.push_back(model->heldRead.observe([this](const auto&) { showSidebar(); }));
  observations_.push_back(
      model->motion->landingOnHeld.observe([this](const auto&) { showSidebar(); }));
  observations_.push_back(model->motion->bumps.observe([this](const auto&) { showSidebar(); }));
  observations_.push_back(model->trustAsk.observe([this](const auto&) { showTrustSheet(); }));
  showSidebar();
  showArea();
  // The kit's undo line and confirmation bind to observed values the model's fields mirror: a
  // note or question the model publishes shows, and their closing clears the model's field.
  undo_ = std::make_unique<PublishedMirror<std::optional<crandle::ui::UndoNote>>>(model->undo);
  undoLine_ = crandle::ui::undoLine(mainSide_, undo_->observed(), true, false);
  confirming_ = std::make_unique<PublishedMirror<std::optional<crandle::ui::CountedConfirm>>>(
      model->confirming);
  confirm_ = crandle::ui::confirmCount(this, confirming_->observed(), false);
  showTrustSheet();
  message_ = new MessageAlert(this, sharedField(model, &SharedModel::message));
}

crandle::ui::NoticeCard* MainView::alert() const { return message_->card(); }

MainView::~MainView() {
  // The view stops following the model first: what the landings publish must not rebuild
  // parts of a view that is going.
  observations_.clear();
  // Flights still in the air land at once, so the counts they hold back are released.
  if (auto model = model_.lock()) model->motion->flightsChanged({});
}

void MainView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  auto model = model_.lock();
  if (!model) return;
  model->motion->reduceMotion = crandle::ui::UiEnv::reduceMotion(this);
  const auto lookIfNone = [weak = model_] {
    if (const auto held = weak.lock(); held && !held->startup->has_value()) held->lookAtStartup();
  };
  // The first look reads the whole Mac and the window shows none of it yet: it begins once the
  // window's first frame, with its busy bar, is on screen.
  if (std::exchange(shownBefore_, true)) {
    lookIfNone();
  } else {
    crandle::ui::afterFirstFrame(*this, *this, lookIfNone);
  }
}

QString MainView::subtitle() const { return subtitle_ ? subtitle_->text() : QString(); }

QWidget* MainView::spinner(const char* name) const { return header_->findChild<QWidget*>(name); }

QWidget* MainView::body() const { return bodies_->currentWidget(); }

QWidget* MainView::bodyOf(const std::shared_ptr<ScreensModel>& model, Area area) {
  QWidget*& body = builtBodies_[area];
  if (body != nullptr) return body;
  switch (area) {
    case Area::status:
      body = new StatusView(model);
      break;
    case Area::scan:
      body = new ScanView(model, scan_.macPath, scan_.pasteboard);
      break;
    case Area::startup:
      body = new StartupView(model);
      break;
    case Area::access:
      body = new AccessView(model);
      break;
    case Area::held:
      body = new HeldView(model);
      break;
    case Area::log:
      body = new LogView(model, model);
      break;
  }
  bodies_->addWidget(body);
  return body;
}

void MainView::showArea() {
  auto model = model_.lock();
  if (!model) return;
  const Area area = *model->area;
  if (area_->get() != areaId(area)) area_->set(areaId(area));
  bodies_->setCurrentWidget(bodyOf(model, area));
  showHeader();
  showHoldBar();
}

void MainView::showHeader() {
  auto model = model_.lock();
  if (!model) return;
  const Area area = *model->area;
  // A model change can arrive while Qt is still showing this view's children: the old line's
  // widgets go on a later turn, so no list Qt is walking keeps a deleted widget.
  for (QWidget* old : lineWidgets_) {
    old->hide();
    old->setObjectName({});
    old->deleteLater();
  }
  lineWidgets_.clear();
  delete header_->layout();
  auto* line = new QHBoxLayout(header_);
  line->setContentsMargins(kMainHeaderSide, kMainHeaderPad, kMainHeaderSide, kMainHeaderPad);
  line->setSpacing(8);
  auto* names = new QVBoxLayout;
  names->setSpacing(0);
  title_ = wrappedText(Words::area(area), Fonts::headline15, Ink::primary(), 1);
  names->addWidget(title_);
  lineWidgets_.push_back(title_);
  const StartupList* list = model->startup->has_value() ? &**model->startup : nullptr;
  const RulePack* rules = model->rules->has_value() ? &**model->rules : nullptr;
  const auto subtitle =
      areaSubtitle(area, {.checkedAt = *model->checkedAt, .rules = rules, .startup = list});
  subtitle_ = subtitle ? wrappedText(*subtitle, Fonts::captionText, Ink::secondary(), 1) : nullptr;
  if (subtitle_ != nullptr) {
    names->addWidget(subtitle_);
    lineWidgets_.push_back(subtitle_);
  }
  line->addLayout(names);
  line->addStretch(1);
  const auto addSpinner = [&](const std::string& name, const char* objectName) {
    lineWidgets_.push_back(makeSpinner(name, objectName, this));
    line->addWidget(lineWidgets_.back());
  };
  checkAgain_ = hasCheckAgain(area) ? checkAgainButton_ : nullptr;
  if (checkAgain_ != nullptr) {
    if (*model->looking) addSpinner(Words::reading(), "readingSpinner");
    checkAgain_->setEnabled(!*model->looking);
    line->addWidget(checkAgain_);
  }
  checkAgainButton_->setVisible(checkAgain_ != nullptr);
  if (*model->holdingBusy) addSpinner(Words::holdWorking(), "holdingSpinner");
  checkAgainKey_->setEnabled(checkAgain_ != nullptr && checkAgain_->isEnabled());
}

void MainView::showHoldBar() {
  auto model = model_.lock();
  if (!model) return;
  const std::optional<StartupEntry> chosen = model->selectedStartupEntry();
  const bool shows = showsHoldBar(*model->area, chosen ? &*chosen : nullptr);
  const std::optional<std::string> unavailable = holdUnavailable(*model->macReadOnly);
  const bool enabled = !*model->holdingBusy && !unavailable;
  if (holdBar_ != nullptr && shows && holdBarEntry_ == chosen &&
      holdBar_->button()->isEnabled() == enabled) {
    return;
  }
  // The old bar goes once the event that changed it is over: that may be its own action.
  if (holdBar_ != nullptr) {
    holdBar_->hide();
    holdBar_->deleteLater();
  }
  holdBar_ = nullptr;
  holdBarEntry_ = shows ? chosen : std::nullopt;
  if (!shows) return;
  const StartupEntry entry = *chosen;
  // The rows the hold takes away go under the snappy motion.
  holdBar_ = new crandle::ui::ActionBar(qText(Words::holdBarLine()),
                                        qText(Words::holdName(shownText(entry.item.name()))),
                                        enabled, true, std::nullopt, std::nullopt, [this, entry] {
                                          changeUnderSnappy(body(), [this, &entry] {
                                            if (auto held = model_.lock())
                                              held->holdStartupEntry(entry);
                                          });
                                        });
  if (unavailable) holdBar_->button()->setToolTip(qText(*unavailable));
  mainColumn_->addWidget(holdBar_);
}

void MainView::showSidebar() {
  auto model = model_.lock();
  if (!model) return;
  std::vector<crandle::ui::FlowArea> areas;
  for (const Area area : kMainAreas) {
    crandle::ui::FlowArea flow{.id = areaId(area),
                               .title = qText(Words::area(area)),
                               .symbol = areaSymbol(area),
                               .busy = std::nullopt,
                               .count = std::nullopt,
                               .countSpoken = {},
                               .bumps = 0};
    if (area == Area::scan && std::holds_alternative<ScanPhase::Running>(model->scanPhase->value))
      flow.busy = crandle::ui::AreaBusy::unknown();
    if (area == Area::held && !*model->heldRead) {
      // No count, which would read as none held, before the held files were listed.
      flow.busy = crandle::ui::AreaBusy::unknown();
    } else if (area == Area::held) {
      // Held files, one to a row of the Held list, as the undo line and the log count them.
      const std::int64_t count = shownHeldCount(static_cast<std::int64_t>(model->held->size()),
                                                *model->motion->landingOnHeld);
      flow.count = count;
      flow.countSpoken = qText(Words::heldCount(count));
    }
    const auto bumps = model->motion->bumps->find(area);
    if (bumps != model->motion->bumps->end()) flow.bumps = bumps->second;
    areas.push_back(std::move(flow));
  }
  sidebar_->setAreas(std::move(areas));
}

void MainView::showTrustSheet() {
  auto model = model_.lock();
  if (!model) return;
  const std::optional<TrustAsk>& ask = *model->trustAsk;
  if (sheet_ && (!ask || sheet_->ask().id != ask->id)) {
    TrustSheet* old = sheet_;
    sheet_ = nullptr;
    old->close();
    old->deleteLater();
  }
  if (!ask || sheet_) return;
  sheet_ = new TrustSheet(model, *ask, this);
  sheet_->setAttribute(Qt::WA_DeleteOnClose);
  sheet_->open();
}

}  // namespace tarvik::screens
