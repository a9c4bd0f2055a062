/*
 * Shows the tab's state by building a whole look from it and throwing the previous one away. Each
 * change, whether new update facts, a fresh login status, a flipped switch or a change between
 * glass and form, updates the members first and then calls rebuild(), which calls glassLook() or
 * formLook(). The look's buttons call back into this object, so a click can replace the very
 * widgets it came from. Only the extra content is carried over from one look to the next.
 */
#include "CrandleUI/general_settings_tab.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/literal_text.h"
#include "CrandleUI/on_screen.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

QString generalText(const std::string& value) { return QString::fromStdString(value); }

// The warning symbol in Ink.danger, as tall as a line of text.
// A line with the warning symbol before it in Ink.danger.
IconLabel* warning(const QString& text, QWidget* parent) {
  return DangerIconLabelStyle().makeBody({.title = text, .icon = "exclamationmark.triangle.fill"},
                                         parent);
}

QLabel* plainText(const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  // Plain text keeps Qt from reading markup in the string as formatting.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setWordWrap(true);
  return label;
}

QVBoxLayout* column(QWidget* widget, int spacing) {
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

}  // namespace

GeneralSettingsTab::GeneralSettingsTab(UpdatesState updates, bool offersLoginItem, QWidget* extra,
                                       QWidget* parent)
    : QWidget(parent),
      updates_(std::move(updates)),
      offersLoginItem_(offersLoginItem),
      extra_(extra) {
  column(this, 0);
  if (extra_) extra_->setParent(this);
  // The flag has to be read before the first rebuild(), which picks the look by it.
  glass_ = UiEnv::settingsGlass(this);
  rebuild();
  onScreenChange(this, [this](bool onScreen) {
    if (onScreen) readStatus();
  });
}

void GeneralSettingsTab::setUpdates(UpdatesState updates) {
  updates_ = std::move(updates);
  rebuild();
}

bool GeneralSettingsTab::event(QEvent* event) {
  const bool result = QWidget::event(event);
  // A true result is taken to mean that the flag now differs from glass_, so the member is turned
  // over rather than read again.
  if (settingsLookChanged(*this, *event, glass_)) {
    glass_ = !glass_;
    rebuild();
  }
  return result;
}

// Does nothing when the app offers no login item or the environment has no status call; the last
// known status then stays.
void GeneralSettingsTab::readStatus() {
  if (!offersLoginItem_) return;
  const MacCalls calls = UiEnv::macCalls(this);
  if (!calls.loginStatus) return;
  // Only the status is replaced. An error left by the last flip stays on show until the next flip.
  login_.status = calls.loginStatus();
  rebuild();
}

// The result replaces status and error together. The switch is then built from that status, not
// from `wanted`, so it shows what flipLogin reported.
void GeneralSettingsTab::flip(bool wanted) {
  const MacCalls calls = UiEnv::macCalls(this);
  login_ = flipLogin(wanted, calls.setLogin, calls.loginStatus);
  rebuild();
}

// These pointers lead into the look being retired. glassLook() also tests openLoginItems_, so a
// leftover value would connect the old button again.
void GeneralSettingsTab::forget() {
  loginSwitch_ = nullptr;
  loginToggle_ = nullptr;
  approvalRow_ = nullptr;
  openLoginItems_ = nullptr;
  errorLine_ = nullptr;
  checkButton_ = nullptr;
  updateDetail_ = nullptr;
}

// The extra content is taken back first because it is a child of the old look and would be deleted
// with it. The pointers are cleared before the new look is built, since the builders set them.
void GeneralSettingsTab::rebuild() {
  // The app's own content moves from look to look; it is never rebuilt.
  if (extra_) extra_->setParent(this);
  if (look_) {
    // Later: the switch or button that asked for this may still be inside its own signal.
    look_->hide();
    look_->deleteLater();
  }
  forget();
  look_ = glass_ ? glassLook() : formLook();
  // The old look is still in this layout until its deferred deletion, but a hidden widget takes no
  // room there.
  layout()->addWidget(look_);
  look_->show();
  updateGeometry();
}

QWidget* GeneralSettingsTab::glassLook() {
  auto* look = new QWidget(this);
  QVBoxLayout* stack = column(look, static_cast<int>(Space::m));
  if (extra_) {
    stack->addWidget(extra_);
    // setParent() hides a widget, so the content has to be shown again after each move.
    extra_->show();
  }
  if (offersLoginItem_) {
    auto* card = new SettingsCard(std::nullopt, look);
    std::optional<QString> error;
    // In glass the error goes into the switch's own row, so errorLine_ stays null in this look.
    if (login_.error) error = generalText(*login_.error);
    loginSwitch_ = new SettingsSwitch(generalText(Copy::Settings::openAtLogin()), error,
                                      loginSwitchOn(login_.status));
    loginSwitch_->onFlip([this](bool wanted) { flip(wanted); });
    card->addRow(loginSwitch_);
    if (login_.status == LoginStatus::needsApproval) {
      auto* open = new PillButton(generalText(Copy::Settings::openLoginItems()), false, false);
      openLoginItems_ = open;
      approvalRow_ =
          new SettingsRow(generalText(Copy::Settings::needsApproval()), std::nullopt, open);
      card->addRow(approvalRow_);
    }
    stack->addWidget(card);
  }
  auto* updates = new SettingsCard(std::nullopt, look);
  auto* check = new PillButton(generalText(Copy::Settings::checkForUpdates()), false, false);
  checkButton_ = check;
  auto* row = new SettingsRow(generalText(Copy::Settings::updates()),
                              generalText(updateDetail(updates_.configured)), check);
  updateDetail_ = row->rowTitle()->detail();
  updates->addRow(row);
  stack->addWidget(updates);

  // Null unless the approval row was built above.
  if (openLoginItems_)
    connect(openLoginItems_, &QAbstractButton::clicked, this, [this] {
      // The calls are fetched at the click, so they come from the environment the tab is in at
      // that moment.
      if (const MacCalls calls = UiEnv::macCalls(this); calls.openLoginItems)
        calls.openLoginItems();
    });
  checkButton_->setEnabled(updates_.canCheck);
  connect(checkButton_, &QAbstractButton::clicked, this, [this] {
    // updates_ is read at the click rather than copied into the lambda, and an empty `check` does
    // nothing.
    if (updates_.canCheck && updates_.check) updates_.check();
  });
  return look;
}

// Builds the same content from stock Qt widgets. Unlike glass, it puts a login error on a line of
// its own below the approval row.
QWidget* GeneralSettingsTab::formLook() {
  auto* look = new QWidget(this);
  QVBoxLayout* stack = column(look, static_cast<int>(Space::m));
  if (extra_) {
    stack->addWidget(extra_);
    extra_->show();
  }
  if (offersLoginItem_) {
    auto* section = new QGroupBox(look);
    QVBoxLayout* rows = column(section, static_cast<int>(Space::s));
    rows->setContentsMargins(12, 10, 12, 10);
    loginToggle_ =
        new QCheckBox(literalMnemonic(generalText(Copy::Settings::openAtLogin())), section);
    loginToggle_->setChecked(loginSwitchOn(login_.status));
    // Connected to clicked, which setChecked() does not emit, so showing a status never asks for a
    // change of it.
    connect(loginToggle_, &QAbstractButton::clicked, this, [this](bool wanted) { flip(wanted); });
    rows->addWidget(loginToggle_);
    if (login_.status == LoginStatus::needsApproval) {
      approvalRow_ = new QWidget(section);
      auto* labelled = new QHBoxLayout(approvalRow_);
      labelled->setContentsMargins(0, 0, 0, 0);
      // The stretch gives the spare width to the warning text, and the button keeps its own.
      labelled->addWidget(warning(generalText(Copy::Settings::needsApproval()), approvalRow_), 1);
      auto* open = new QPushButton(literalMnemonic(generalText(Copy::Settings::openLoginItems())),
                                   approvalRow_);
      openLoginItems_ = open;
      labelled->addWidget(open);
      rows->addWidget(approvalRow_);
      connect(open, &QAbstractButton::clicked, this, [this] {
        if (const MacCalls calls = UiEnv::macCalls(this); calls.openLoginItems)
          calls.openLoginItems();
      });
    }
    if (login_.error) {
      errorLine_ = warning(generalText(*login_.error), section);
      rows->addWidget(errorLine_);
    }
    stack->addWidget(section);
  }
  auto* section = new QGroupBox(look);
  auto* labelled = new QHBoxLayout(section);
  labelled->setContentsMargins(12, 10, 12, 10);
  auto* texts = new QWidget(section);
  QVBoxLayout* lines = column(texts, 2);
  lines->addWidget(plainText(generalText(Copy::Settings::updates()), texts));
  updateDetail_ = plainText(generalText(updateDetail(updates_.configured)), texts);
  lines->addWidget(updateDetail_);
  labelled->addWidget(texts, 1);
  auto* check =
      new QPushButton(literalMnemonic(generalText(Copy::Settings::checkForUpdates())), section);
  checkButton_ = check;
  check->setEnabled(updates_.canCheck);
  labelled->addWidget(check, 0, Qt::AlignVCenter);
  connect(check, &QAbstractButton::clicked, this, [this] {
    if (updates_.canCheck && updates_.check) updates_.check();
  });
  stack->addWidget(section);
  return look;
}

}  // namespace crandle::ui
