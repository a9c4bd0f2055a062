/*
 * Builds the tabbed settings shell and keeps it in step with the shared `SettingsNav`: a tab
 * chosen in the shell is written to the nav, and a change of the nav selects the tab in the shell.
 * The shell asks for a tab's content by id, which `makeTab` turns into a widget. Changes of the
 * settings and of the updates source are pushed into General's widgets while those exist.
 */
#include "Tarvik/screens/settings/settings_root.h"

#include <QVBoxLayout>

#include "CrandleUI/general_settings_tab.h"
#include "CrandleUI/menu_bar_icon_card.h"
#include "CrandleUI/settings_shell.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/window_env.h"
#include "Tarvik/screens/settings/checks_tab.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

SettingsRoot::SettingsRoot(std::shared_ptr<ScreensModel> model, std::shared_ptr<SettingsNav> nav,
                           std::weak_ptr<UpdatesSource> updates, TrayCheck hasTray,
                           crandle::ui::AboutSettingsTab::Services about, QWidget* parent)
    : QWidget(parent),
      model_(model),
      nav_(std::move(nav)),
      updates_(std::move(updates)),
      hasTray_(std::move(hasTray)),
      about_(std::move(about)) {
  writeWindowEnv(this, model);
  std::vector<crandle::ui::SettingsShell::Tab> tabs;
  for (const SettingsTab tab : base::allCases<SettingsTab>()) {
    tabs.push_back({std::string(base::rawText(tab)), qText(settingsTabLabel(tab))});
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  shell_ = new crandle::ui::SettingsShell(
      qText(model->context->product().name), std::move(tabs),
      std::string(base::rawText(*nav_->tab)), kWidth,
      [this](const std::string& id, QWidget* parent) {
        // An id that names no tab falls back to General here, while the selection handler below
        // ignores such an id and leaves the nav as it was.
        return makeTab(base::caseNamed<SettingsTab>(id).value_or(SettingsTab::general), parent);
      },
      crandle::ui::liveScreenHeights(), this);
  layout->addWidget(shell_);
  shell_->onSelect([this](const std::string& id) {
    if (const auto tab = base::caseNamed<SettingsTab>(id)) nav_->tab.set(*tab);
  });
  navWatch_ = nav_->tab.observe(
      [this](SettingsTab tab) { shell_->setSelection(std::string(base::rawText(tab))); });
  iconWatch_ = model->settings.observe([this](const TarvikSettings& settings) {
    // The pointer is null while General is not shown. Nothing is lost by skipping then, since
    // `makeGeneral` reads the current setting when it makes the card.
    if (menuBar_) menuBar_->setOn(settings.showIcon);
  });
  // The source may be gone already; then nothing is watched, and General is still made from the
  // expired pointer through `updatesState`.
  if (const auto source = updates_.lock()) {
    updatesWatch_ = source->observe([this] {
      if (general_) general_->setUpdates(updatesState(updates_));
    });
  }
}

void SettingsRoot::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window's own backdrop and frame take the accent too.
  if (const auto model = model_.lock(); model && window() != this) writeWindowEnv(window(), model);
}

QWidget* SettingsRoot::tab() const { return shell_->tabScroll()->content(); }

crandle::ui::GeneralSettingsTab* SettingsRoot::generalTab() const { return general_; }

crandle::ui::MenuBarIconCard* SettingsRoot::menuBarCard() const { return menuBar_; }

QWidget* SettingsRoot::makeTab(SettingsTab tab, QWidget* parent) {
  const auto model = model_.lock();
  // This check, with the strong reference held for the rest of the call, is what lets
  // `makeGeneral` and `makeAbout` lock the model without checking it. Call them only from here.
  if (!model) return new QWidget(parent);
  switch (tab) {
    case SettingsTab::general:
      return makeGeneral(parent);
    case SettingsTab::checks: {
      // The shell builds its tabs inside itself; their lines show over the visible scroll.
      const auto* shell = dynamic_cast<crandle::ui::SettingsShell*>(parent);
      // The cast uses `parent` and not `shell_`, which stays null until the shell's constructor
      // has returned.
      return new ChecksTab(model, shell ? shell->tabScroll() : nullptr, parent);
    }
    case SettingsTab::about:
      return makeAbout(parent);
  }
  return new QWidget(parent);
}

QWidget* SettingsRoot::makeGeneral(QWidget* parent) {
  const auto model = model_.lock();
  menuBar_ = new crandle::ui::MenuBarIconCard(qText(model->context->product().name),
                                              model->settings->showIcon, [this](bool on) {
                                                const auto held = model_.lock();
                                                if (!held) return;
                                                // Copies the settings as they are at the click and
                                                // changes one field, so edits made elsewhere since
                                                // the card was built are kept.
                                                TarvikSettings changed = *held->settings;
                                                changed.showIcon = on;
                                                held->setSettings(changed);
                                              });
  // `hasTray_` is called unchecked, so the owner must pass a callable one; an empty function would
  // throw here.
  if (!hasTray_()) menuBar_->setUnavailable(qText(Words::noTray()));
  general_ = new crandle::ui::GeneralSettingsTab(updatesState(updates_), true, menuBar_, parent);
  return general_;
}

QWidget* SettingsRoot::makeAbout(QWidget* parent) {
  const auto model = model_.lock();
  const crandle::Product& product = model->context->product();
  return new crandle::ui::AboutSettingsTab(
      model->context, qText(Words::aboutLine(product.name, product.vaskelName)),
      qText(privacyLineOf(model->context->config())), true,
      [weak = model_] {
        // Holds the model weakly and reads the rules when the fields are asked for, so a report
        // carries the value of that moment, or none once the model is gone.
        const auto held = weak.lock();
        return std::vector<crandle::ui::ReportField>{
            {"Rules", rulesReportValue(held ? *held->rules : std::nullopt)}};
      },
      about_, parent);
}

}  // namespace tarvik::screens
