/*
 * Lays out a column of text beside two buttons, then leaves all content to `setTab`, which the
 * constructor calls last. Each call sets which buttons show, then the live line, then the lines
 * below it, reading the model at that moment. Nothing here observes the model, so a change in it
 * appears with the next `setTab`. The clicks reach the model through a weak pointer and do nothing
 * once it is gone.
 */
#include "Tarvik/screens/access/access_header.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/settings_router.h"
#include "Tarvik/model/areas/access_model.h"
#include "Tarvik/screens/access/live_line.h"
#include "Tarvik/screens/access/privacy_pane.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/access_screen.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr int kHeaderSide = 4;
constexpr int kHeaderGap = 12;
constexpr int kHeaderLineGap = 3;

}  // namespace

AccessHeader::AccessHeader(std::shared_ptr<AccessModel> model, const AccessTab& tab,
                           QWidget* parent)
    : QWidget(parent), model_(model), kind_(tab.kind) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kHeaderSide, 0, kHeaderSide, 0);
  row->setSpacing(kHeaderGap);
  auto* column = new QWidget;
  column_ = new QVBoxLayout(column);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(kHeaderLineGap);
  row->addWidget(column, 1, Qt::AlignTop);
  fullDisk_ =
      new crandle::ui::PillButton(qText(crandle::Copy::Permission::openSettings()), true, false);
  connect(fullDisk_, &QAbstractButton::clicked, this, [this] {
    if (auto held = model_.lock()) held->system.mac.open(crandle::ui::Links::fullDiskAccess());
  });
  row->addWidget(fullDisk_, 0, Qt::AlignTop);
  seeWho_ = plainButton(Words::seeWhoYouLetIn());
  connect(seeWho_, &QAbstractButton::clicked, this, [this] {
    // `kind_` is read at the click, so the button follows the latest tab, not the one the header
    // was built with.
    if (auto held = model_.lock()) held->openPrivacyPane(kind_);
  });
  row->addWidget(seeWho_, 0, Qt::AlignTop);
  // Must stay last: it uses both buttons and the column without testing them for null.
  setTab(tab);
}

void AccessHeader::setTab(const AccessTab& tab) {
  auto model = model_.lock();
  if (!model) return;
  kind_ = tab.kind;
  // A button is shown only where this desktop has something for it to open.
  fullDisk_->setVisible(
      headerOffersFullDiskAccess(tab) &&
      crandle::ui::SettingsRouter::hasTarget(crandle::ui::Links::fullDiskAccess()));
  seeWho_->setVisible(privacyPaneOpens(tab.kind));

  // Handled before the comparison of the other lines, whose early return would otherwise leave an
  // outdated live text standing.
  const std::optional<std::string> live = liveText(tab.kind, *model->live);
  if (live && live_ == nullptr) {
    live_ = new LiveLine(*live);
    // Index 0 keeps it above the other lines, which are appended at the end, even when they were
    // there first.
    column_->insertWidget(0, live_);
  } else if (live) {
    live_->setText(*live);
  } else {
    // Deleting null is harmless, so this also covers a tab that had no live line; the reset lets a
    // later call create one again.
    delete live_;
    live_ = nullptr;
  }

  std::vector<std::string> lines = headerLines(tab, *model->live, *model->managed);
  if (lines == shown_) return;
  for (crandle::ui::PlainText* line : lines_) delete line;
  lines_.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines_.push_back(i == 0 ? wrappedText(lines[i], Fonts::body13, Ink::secondary())
                            : wrappedText(lines[i], Fonts::captionText, Ink::tertiary()));
    column_->addWidget(lines_.back());
  }
  shown_ = std::move(lines);
}

}  // namespace tarvik::screens
