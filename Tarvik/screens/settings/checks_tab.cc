/*
 * Builds the settings tab for rule updates, scheduled checks, reading, held files, trusted and
 * ignored items, and keeps it in step with the model. Switches and chips write through change,
 * which stores a whole edited copy of the settings, and observers bring the outcome back to the
 * controls. The follow methods update widgets in place, while the show methods build a new card
 * and swap it into its slot. The model is held weakly, so the methods lock it first and do nothing
 * once it is gone.
 */
#include "Tarvik/screens/settings/checks_tab.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "CrandleUI/chip_picker.h"
#include "CrandleUI/counted_confirm.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/undo_line.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/screens/items/card_slot.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/message_alert.h"
#include "Tarvik/screens/items/notify_control.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/checks_tab.h"
#include "Tarvik/screens/logic/settings_window.h"
#include "Tarvik/screens/logic/status_screen.h"
#include "Tarvik/screens/settings/trusted_card.h"
#include "TarvikCore/text/words.h"
#include "base/enum_table.h"

namespace tarvik::screens {

using crandle::ui::SettingsCard;
using crandle::ui::SettingsRow;
using crandle::ui::SettingsSwitch;

// The model is copied into model_ and not moved, because the later initialisers and the body still
// read the parameter. That parameter also keeps the model alive throughout, so model_.lock()
// succeeds while the cards are built.
ChecksTab::ChecksTab(std::shared_ptr<ScreensModel> model, QWidget* linesHost, QWidget* parent)
    : QWidget(parent),
      model_(model),
      host_(ruleFeedHost(model->context->config())),
      undo_(model->settingsUndo),
      confirming_(model->settingsConfirm) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(rulesCard(*model));
  // A slot holds a card's place in the column, so a card made again later appears where the old
  // one was.
  ruleSets_ = new CardSlot(this);
  column->addWidget(ruleSets_);
  column->addWidget(whileOpenCard(*model));
  column->addWidget(readingCard(*model));
  holding_ = new CardSlot(this);
  column->addWidget(holding_);
  trustedCard_ = new TrustedCard(model, this);
  column->addWidget(trustedCard_);
  ignored_ = new CardSlot(this);
  column->addWidget(ignored_);
  auto* opening = new SettingsCard(std::nullopt);
  opening->addRow(
      new SettingsRow(qText(Words::openingTitle()), qText(Words::openingLine()), nullptr));
  column->addWidget(opening);

  // The undo line, the confirmation and the message lie over the given host, or over the tab
  // itself when there is none.
  QWidget* host = linesHost ? linesHost : this;
  undoLine_ = crandle::ui::undoLine(host, undo_.observed(), false, false);
  confirm_ = crandle::ui::confirmCount(host, confirming_.observed(), true);
  message_ = new MessageAlert(host, sharedField(model, &SharedModel::message));

  // The rules feed two places, the title and age in the rules row and the card of rule sets, so
  // both are brought up to date.
  observations_.push_back(model->rules.observe([this](const auto&) {
    followRules();
    showRuleSets();
  }));
  observations_.push_back(model->ruleCheck.observe([this](const auto&) { followRules(); }));
  observations_.push_back(model->settings.observe([this](const auto&) { followSettings(); }));
  observations_.push_back(
      model->refusedFolders.observe([this](const auto&) { followWhileOpen(); }));
  observations_.push_back(model->scheduleWait.observe([this](const auto&) { followWhileOpen(); }));
  observations_.push_back(model->notify.observe([this](const auto&) { followNotify(); }));
  observations_.push_back(model->notifyFailed.observe([this](const auto&) { followNotify(); }));
  observations_.push_back(model->helperStatus.observe([this](const auto&) { showHolding(); }));
  observations_.push_back(model->helperError.observe([this](const auto&) { showHolding(); }));
  observations_.push_back(model->helperBlockedBy.observe([this](const auto&) { showHolding(); }));
  observations_.push_back(model->helperTurningOn.observe([this](const auto&) { showHolding(); }));
  // The slots are still empty at this point, and these calls give them their first cards.
  showRuleSets();
  showHolding();
  showIgnored();
}

// Clearing the flag tells a rule check still under way not to touch the tab. The lines are deleted
// in the body, before undo_ and confirming_, whose observed values they were made with, are
// destroyed.
ChecksTab::~ChecksTab() {
  *alive_ = false;
  // Lines over another host go with the tab.
  delete undoLine_;
  delete confirm_;
  delete message_;
}

QWidget* ChecksTab::ruleSetsCard() const { return ruleSets_->card(); }

crandle::ui::UndoLine* ChecksTab::undoLine() const { return undoLine_; }

crandle::ui::ConfirmCount* ChecksTab::confirmation() const { return confirm_; }

// Starts from the settings as they are at this moment, not as they were when the control was made,
// so a change to one field keeps what was changed elsewhere in the meantime.
void ChecksTab::change(const std::function<void(TarvikSettings&)>& edit) {
  const auto model = model_.lock();
  if (!model) return;
  TarvikSettings changed = *model->settings;
  edit(changed);
  model->setSettings(changed);
}

QWidget* ChecksTab::rulesCard(ScreensModel& model) {
  auto* card = new SettingsCard(qText(Words::rulesTitle()));
  const RuleSwitchLook look = ruleSwitchLook(host_, model.settings->ruleUpdates);
  ruleUpdates_ = new SettingsSwitch(qText(look.title), qText(look.detail), look.on);
  ruleUpdates_->setEnabled(look.available);
  // An unavailable switch gets no handler as well as being disabled, so it cannot write the
  // setting.
  if (look.available) {
    ruleUpdates_->onFlip(
        [this](bool on) { change([on](TarvikSettings& s) { s.ruleUpdates = on; }); });
  }
  card->addRow(ruleUpdates_);
  auto* button = plainButton(Words::checkNow());
  checkNow_ = button;
  connect(button, &QAbstractButton::clicked, this, [this] { checkNow(); });
  // rulesRow_ is set after checkNow_, and followRules tests only rulesRow_, so that one test
  // covers both pointers. Its call below fills in the title, the status line and the button's
  // state for the first time.
  rulesRow_ = new SettingsRow(qText(Words::rulesTitle()), std::nullopt, button);
  card->addRow(rulesRow_);
  followRules();
  return card;
}

QWidget* ChecksTab::whileOpenCard(ScreensModel& model) {
  auto* card = new SettingsCard(qText(Words::whileOpen()));
  newFiles_ = new SettingsSwitch(qText(Words::watchDownloads()), std::nullopt,
                                 model.settings->watchDownloads);
  newFiles_->onFlip(
      [this](bool on) { change([on](TarvikSettings& s) { s.watchDownloads = on; }); });
  card->addRow(newFiles_);

  std::vector<crandle::ui::ChipPicker::Option> options;
  // The raw text of each case serves as the chip's id and is turned back into the case on
  // selection, so the options follow the enum without a second list.
  for (const ScheduledScan scan : base::allCases<ScheduledScan>()) {
    options.push_back({std::string(base::rawText(scan)), qText(Words::scheduledChip(scan))});
  }
  scheduleChips_ =
      new crandle::ui::ChipPicker(qText(Words::scheduleTitle()), std::move(options),
                                  std::string(base::rawText(model.settings->scheduled)));
  scheduleChips_->onSelect([this](const std::string& id) {
    const std::optional<ScheduledScan> scan = base::caseNamed<ScheduledScan>(id);
    // An id that names no case leaves the setting unchanged.
    if (scan) change([scan](TarvikSettings& s) { s.scheduled = *scan; });
  });
  scheduleRow_ = new SettingsRow(qText(Words::scheduleTitle()), std::nullopt, scheduleChips_);
  card->addRow(scheduleRow_);

  std::weak_ptr<ScreensModel> weak = model_;
  // The answer to the permission request can arrive after the model is gone, so the inner callback
  // locks it again. It ignores the answer's own value and has the model refresh its notification
  // state, which reaches the row through the observers.
  notifyControl_ = new NotifyControl(*model.notify, *model.notifyFailed,
                                     NotifyControl::modelActions(model_.lock(), [weak] {
                                       const auto held = weak.lock();
                                       if (!held) return;
                                       held->system.notifyAsk([weak](bool) {
                                         if (const auto again = weak.lock())
                                           again->refreshNotifyState();
                                       });
                                     }));
  notifyRow_ = new SettingsRow(qText(Words::setupNotifyTitle()), std::nullopt, notifyControl_);
  card->addRow(notifyRow_);
  // Must come after scheduleRow_ is set: followWhileOpen tests only newFiles_ but writes to both
  // rows. followNotify likewise needs notifyRow_ and notifyControl_, both made by now.
  followWhileOpen();
  followNotify();
  return card;
}

QWidget* ChecksTab::readingCard(ScreensModel& model) {
  auto* card = new SettingsCard(std::nullopt);
  readGrants_ = new SettingsSwitch(qText(Words::readSwitch()), qText(Words::readSwitchLine()),
                                   model.settings->readGrants);
  readGrants_->onFlip([this](bool on) { change([on](TarvikSettings& s) { s.readGrants = on; }); });
  card->addRow(readGrants_);
  return card;
}

void ChecksTab::checkNow() {
  const auto model = model_.lock();
  // Asks the same question that decides whether the button is enabled, so a call that arrives
  // while a check is running starts no second one.
  if (!model || !checkNowEnabled(!host_.empty(), model->settings->ruleUpdates, checking_)) return;
  // Set before the check starts. If the answer came back within the call, setting it afterwards
  // would leave the button waiting for a check that had already ended.
  checking_ = true;
  followRules();
  // The callback owns its copy of alive_ and tests it before anything else, because the tab may be
  // destroyed while the check runs. The tab's members may be read only after that test.
  model->startRuleCheck([this, alive = alive_](const RuleCheck&) {
    if (!*alive) return;
    checking_ = false;
    followRules();
  });
}

// Works out the whole row afresh from the model, so it can be called after any change. The age
// line is passed on only while the rules look old, and a missing status line removes the detail
// instead of leaving the previous one.
void ChecksTab::followRules() {
  const auto model = model_.lock();
  if (!model || !rulesRow_) return;
  rulesRow_->rowTitle()->title()->setText(qText(rulesRowTitle(*model->rules)));
  const std::optional<std::string> age =
      model->rulesLookOld() ? std::optional(rulesAgeLine(host_, *model->rules)) : std::nullopt;
  const std::optional<std::string> line =
      rulesStatusLine(*model->ruleCheck, model->settings->lastRuleCheck, age, host_);
  rulesRow_->rowTitle()->setDetail(line ? std::optional(qText(*line)) : std::nullopt);
  checkNow_->setEnabled(checkNowEnabled(!host_.empty(), model->settings->ruleUpdates, checking_));
}

// Runs for a change made here as well as for one made elsewhere, so the controls show what the
// model holds and not merely what was clicked.
void ChecksTab::followSettings() {
  const auto model = model_.lock();
  if (!model) return;
  const TarvikSettings& settings = *model->settings;
  // Goes through ruleSwitchLook, as when the switch was made, because the shown position depends
  // on the host as well as on the stored setting.
  ruleUpdates_->setOn(ruleSwitchLook(host_, settings.ruleUpdates).on);
  newFiles_->setOn(settings.watchDownloads);
  readGrants_->setOn(settings.readGrants);
  if (keepHeld_) keepHeld_->setOn(settings.keepHeld);
  scheduleChips_->setSelection(std::string(base::rawText(settings.scheduled)));
  followRules();
  followWhileOpen();
  // The ignored card is made again only when its list differs. Flipping the reading switch
  // therefore leaves its rows and buttons in place, while removing one entry rebuilds them.
  if (settings.ignored != ignoredShown_) showIgnored();
}

void ChecksTab::followWhileOpen() {
  const auto model = model_.lock();
  if (!model || !newFiles_) return;
  newFiles_->rowTitle()->setDetail(qText(newFilesDetail(*model->refusedFolders)));
  scheduleRow_->rowTitle()->setDetail(
      qText(scheduleDetail(model->settings->scheduled, *model->scheduleWait)));
}

// The row's detail and the control are set from the same two values, so the text and the offered
// action agree.
void ChecksTab::followNotify() {
  const auto model = model_.lock();
  if (!model || !notifyRow_) return;
  notifyRow_->rowTitle()->setDetail(qText(notifyRowDetail(*model->notify, *model->notifyFailed)));
  notifyControl_->setState(*model->notify, *model->notifyFailed);
}

void ChecksTab::showRuleSets() {
  const auto model = model_.lock();
  if (!model) return;
  // Without installed rules there are no sources to list, so the slot is given no card at all.
  if (!model->rules->has_value()) return ruleSets_->replace(nullptr);
  auto* card = new SettingsCard(qText(Words::ruleNotices()));
  for (const RulePack::Source& source : (*model->rules)->sources) {
    card->addRow(new SettingsRow(qText(Words::ruleSetName(source.name)),
                                 qText(Words::ruleSet(source)), nullptr));
  }
  ruleSets_->replace(card);
}

// Builds the whole card again, because the helper's button may appear or vanish with its status.
// keepHeld_, helperButton_ and helperRow_ are pointed at the new widgets before the old card is
// replaced.
void ChecksTab::showHolding() {
  const auto model = model_.lock();
  if (!model) return;
  auto* card = new SettingsCard(std::nullopt);
  keepHeld_ = new SettingsSwitch(qText(Words::keepHeld()), qText(Words::keepHeldLine()),
                                 model->settings->keepHeld);
  keepHeld_->onFlip([this](bool on) { change([on](TarvikSettings& s) { s.keepHeld = on; }); });
  card->addRow(keepHeld_);
  const HelperRowLook look =
      helperRowLook(*model->helperStatus, *model->helperError, *model->helperBlockedBy);
  // Reset first, as the new look may have no button and the old pointer would still refer to the
  // card being replaced.
  helperButton_ = nullptr;
  if (look.button == HelperRowLook::Button::turnOn) {
    helperButton_ = plainButton(Words::turnOn());
    // While the helper is being turned on the button stays visible but disabled. When it is
    // unavailable the reason is given as its tooltip.
    helperButton_->setEnabled(!*model->helperTurningOn && !look.unavailable);
    if (look.unavailable) helperButton_->setToolTip(qText(*look.unavailable));
    // The card is the connection's context, so the connection ends with the card it belongs to.
    connect(helperButton_, &QAbstractButton::clicked, card, [this] {
      if (const auto model = model_.lock()) model->turnOnHelper();
    });
  }
  helperRow_ = new SettingsRow(qText(Words::helperTitle()), qText(look.detail), helperButton_);
  card->addRow(helperRow_);
  holding_->replace(card);
}

void ChecksTab::showIgnored() {
  const auto model = model_.lock();
  if (!model) return;
  // Records the list this card is built from, which followSettings compares with later settings to
  // decide on a rebuild.
  ignoredShown_ = model->settings->ignored;
  // These pointers refer to rows of the old card, so they are dropped before it is replaced.
  ignoredRows_.clear();
  nothingIgnored_ = nullptr;
  auto* card = new SettingsCard(qText(Words::ignoredTitle()));
  const std::vector<IgnoredRow> rows = screens::ignoredRows(ignoredShown_);
  if (rows.empty()) {
    nothingIgnored_ = new SettingsRow(qText(Words::nothingIgnored()), std::nullopt, nullptr);
    card->addRow(nothingIgnored_);
  }
  for (const IgnoredRow& row : rows) {
    auto* button = plainButton(Words::stopIgnoring());
    // The buttons all carry the same title, so the item's name tells them apart for assistive
    // technologies.
    button->setAccessibleDescription(qText(row.name));
    // The key is copied into the handler because the list of rows ends with this method, while the
    // button lives on.
    connect(button, &QAbstractButton::clicked, card, [this, key = row.key] {
      if (const auto model = model_.lock()) model->stopIgnoring(key);
    });
    auto* shown = new SettingsRow(qText(row.name), std::nullopt, button);
    card->addRow(shown);
    ignoredRows_.emplace_back(shown, button);
  }
  ignored_->replace(card);
}

void ChecksTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, such as when a minimised window is restored,
  // and does not reread anything.
  if (event->spontaneous()) return;
  const auto model = model_.lock();
  if (!model) return;
  // Nothing is redrawn here: the new rules, helper state and notification state reach the cards
  // through the observers set up in the constructor.
  model->rules.set(model->sources.rules());
  model->refreshHelperState();
  model->refreshNotifyState();
}

}  // namespace tarvik::screens
