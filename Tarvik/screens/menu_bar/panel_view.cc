/*
 * Turns the model's published values into one PanelLook and builds a widget tree from it. The
 * constructor subscribes to the fields that feed the look and builds once; after that a publish
 * leads to rebuild, which replaces the whole body when the new look differs from the one on
 * screen. The pointers behind the accessors belong to the current body, so one kept across a
 * rebuild goes stale. Button handlers reach the model through a weak pointer and leave the panel
 * through the two callbacks.
 */
#include "Tarvik/screens/menu_bar/panel_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleUI/backdrop.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/section_label.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/menu_bar/notice_row.h"
#include "Tarvik/screens/status/mac_checks_card.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

// Rebuilds on every publish of any of `fields`.
template <class... Fields>
void observeAll(std::vector<Observation>& into, const std::function<void()>& then,
                Fields&... fields) {
  (into.push_back(fields.observe([then](const auto&) { then(); })), ...);
}

// A section label over rows 2 apart.
QVBoxLayout* section(const std::string& title, QLayout* column) {
  auto* label = new crandle::ui::SectionLabel(qText(title));
  column->addWidget(label);
  auto* rows = new QVBoxLayout;
  rows->setSpacing(2);
  // QLayout has no addLayout of its own, so the column must really be a QVBoxLayout, as the one
  // from rebuild is; the cast does not check it.
  static_cast<QVBoxLayout*>(column)->addLayout(rows);
  return rows;
}

}  // namespace

PanelView::PanelView(std::shared_ptr<ScreensModel> model, std::function<void()> openWindow,
                     std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent),
      model_(model),
      openWindow_(std::move(openWindow)),
      openSettings_(std::move(openSettings)) {
  setFixedWidth(kWidth);
  backdrop_ = new crandle::ui::Backdrop(this);
  backdrop_->lower();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The callback captures `this` directly, so the subscriptions sit in the member declared last,
  // which is destroyed before the others that rebuild uses.
  observeAll(
      observations_, [this] { rebuild(); }, model->startup, model->live, model->downloadFindings,
      model->changes, model->scanPhase, model->lastScan, model->settings, model->scheduleWait);
  rebuild();
}

// Wrapped text has no fixed height until its width is known, so the layout is asked for its height
// at kWidth.
QSize PanelView::sizeHint() const { return {kWidth, layout()->totalHeightForWidth(kWidth)}; }

void PanelView::resizeEvent(QResizeEvent* event) {
  // The backdrop is in no layout, so it has to be fitted to the panel by hand.
  backdrop_->setGeometry(rect());
  QWidget::resizeEvent(event);
}

void PanelView::rebuild() {
  const auto model = model_.lock();
  // Once the model is gone, the last body simply stays as it is.
  if (!model) return;
  PanelLook look = panelLook(*model->startup, *model->live, *model->downloadFindings,
                             *model->changes, *model->scanPhase, *model->lastScan,
                             model->settings->scheduled, *model->scheduleWait);
  // An equal look keeps the body, and with it the focus and a half-finished press. An empty shown_
  // equals no look, so the first call always builds.
  if (shown_ == look) return;
  // `look` is moved from here on; the build below reads *shown_.
  shown_ = std::move(look);
  // A button of the old body may be the one being pressed: it goes on a later turn.
  if (body_) {
    // Until it is deleted the old body is still in the layout; hidden, it takes no space beside
    // the new one.
    body_->hide();
    body_->deleteLater();
  }
  // The lists grow by push_back and schedule_ is set only when there is a schedule, so they would
  // keep pointers into the old body. The other widget pointers are overwritten by every build.
  live_.clear();
  downloads_.clear();
  changes_.clear();
  schedule_ = nullptr;
  body_ = new QWidget(this);
  auto* column = new QVBoxLayout(body_);
  // The regions get 380 - 2 * 18 = 344 of width.
  column->setContentsMargins(kInset, kInset, kInset, kInset);
  column->setSpacing(12);

  const std::string& name = model->context->product().name;
  column->addWidget(header(name, *shown_));
  for (const std::string& line : shown_->live) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new CheckDotMark(CheckDot::accent), 0, Qt::AlignTop);
    live_.push_back(wrappedText(line, Fonts::captionText, Ink::primary()));
    row->addWidget(live_.back(), 1);
    column->addLayout(row);
  }
  addNotices(column, *shown_);

  auto* scanAndSchedule = new QVBoxLayout;
  scanAndSchedule->setSpacing(4);
  scan_ = wrappedText(shown_->scan, Fonts::captionText, Ink::secondary());
  scanAndSchedule->addWidget(scan_);
  if (shown_->schedule) {
    schedule_ = wrappedText(*shown_->schedule, Fonts::captionText, Ink::secondary());
    scanAndSchedule->addWidget(schedule_);
  }
  column->addLayout(scanAndSchedule);
  column->addLayout(buttons(name, *shown_));
  column->addWidget(wrappedText(Words::panelDoesNotDo(), Fonts::captionText, Ink::tertiary()));

  layout()->addWidget(body_);
  // The new body may have another height, so a parent layout is told to ask sizeHint again.
  updateGeometry();
}

QWidget* PanelView::header(const std::string& name, const PanelLook& look) {
  auto* header = new QWidget;
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  name_ = wrappedText(name, Fonts::headline15, Ink::primary(), 1);
  row->addWidget(name_, 0, Qt::AlignBaseline);
  row->addStretch(1);
  // Cleared first, because a look without a count must not leave the pointer on the old body's
  // text.
  count_ = nullptr;
  if (look.count) {
    count_ = wrappedText(*look.count, Fonts::captionText, Ink::secondary(), 1);
    row->addWidget(count_, 0, Qt::AlignBaseline);
  }
  return header;
}

void PanelView::addNotices(QLayout* column, const PanelLook& look) {
  const std::weak_ptr<ScreensModel> weak = model_;
  if (!look.downloads.empty()) {
    QVBoxLayout* rows = section(Words::newDownloads(), column);
    // downloadPaths is read at the same index, so it must match downloads in length and order;
    // changeIds stands in the same relation to changes.
    for (std::size_t i = 0; i < look.downloads.size(); ++i) {
      downloads_.push_back(
          new NoticeRow(look.downloads[i], [this, weak, path = look.downloadPaths[i]] {
            if (const auto held = weak.lock()) held->showDownloadFinding(rimvale::ItemPath(path));
            openWindow_();
          }));
      rows->addWidget(downloads_.back());
    }
  }
  if (!look.changes.empty()) {
    QVBoxLayout* rows = section(Words::sinceLastLook(), column);
    for (std::size_t i = 0; i < look.changes.size(); ++i) {
      // Stays empty for a change that cannot be shown, which makes NoticeRow leave out its button.
      std::function<void()> show;
      if (look.changes[i].canShow) {
        show = [this, weak, id = look.changeIds[i]] {
          if (const auto held = weak.lock()) held->showStartupItem(id);
          openWindow_();
        };
      }
      changes_.push_back(new NoticeRow(look.changes[i], std::move(show)));
      rows->addWidget(changes_.back());
    }
  }
}

QLayout* PanelView::buttons(const std::string& name, const PanelLook& look) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  quickScan_ = new crandle::ui::PillButton(qText(Words::quickScan()), true, false);
  // Read once: the button does not follow the scan itself and changes only with the next rebuild.
  quickScan_->setEnabled(look.canScan);
  connect(quickScan_, &QAbstractButton::clicked, this, [this] {
    if (const auto model = model_.lock()) model->startScan(ScanPlan::quick(), false);
    openWindow_();
  });
  openApp_ = plainButton(Words::openApp(name));
  connect(openApp_, &QAbstractButton::clicked, this, [this] { openWindow_(); });
  settings_ = plainButton(Words::settingsEllipsis());
  connect(settings_, &QAbstractButton::clicked, this, [this] { openSettings_(); });
  row->addWidget(quickScan_, 0, Qt::AlignVCenter);
  row->addWidget(openApp_, 0, Qt::AlignVCenter);
  row->addStretch(1);
  row->addWidget(settings_, 0, Qt::AlignVCenter);
  return row;
}

}  // namespace tarvik::screens
