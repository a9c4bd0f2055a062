/*
 * Builds three gallery cards from live controls of the kit, fed with sample data. Two of them make
 * their pieces first and hand them to a shared helper that sets them in a column; the third gives
 * the settings shell a callback that makes a page from a tab id. The about page draws on an app
 * context shared by every call. The column holders are created without a parent, so the caller has
 * to take them into its own widget tree.
 */
#include "tools/crandle-gallery/settings_sections.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleKit/look/palette.h"
#include "CrandleKit/text/copy.h"
#include "CrandleUI/about_settings_tab.h"
#include "CrandleUI/general_settings_tab.h"
#include "CrandleUI/logic/app_context.h"
#include "CrandleUI/menu_bar_icon_card.h"
#include "CrandleUI/overflow_tool_row.h"
#include "CrandleUI/row_icon_button.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/settings_shell.h"

namespace crandle::ui::gallery {
namespace {

// Adding a widget to the layout makes `holder` its parent, so deleting the holder deletes the
// pieces too.
QWidget* stacked(std::initializer_list<QWidget*> widgets) {
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  // Has to follow the loop, as the hint covers only what the layout holds by then: pieces 30 and
  // 40 high give 30 + 12 + 40 = 82.
  holder->setMinimumHeight(holder->sizeHint().height());  // rows never squeezed to nothing
  return holder;
}

// The gallery's own app: no owner settings, so the About tab shows what every app has.
std::shared_ptr<AppContext> galleryContext() {
  // Built on the first call and kept until the process ends, so each about page gets the same
  // context.
  static const std::shared_ptr<AppContext> context = AppContext::make(
      "com.velquarin.crandle-gallery", AccentPair::selvor,
      OwnerConfig({{"CFBundleDisplayName", "Crandle Gallery"}, {"KRVaskelName", "Quodlane"}}), {},
      false);
  return context;
}

}  // namespace

QWidget* toolPieces() {
  auto* row = new OverflowToolRow({{"Scan", "magnifyingglass", true, [] {}},
                                   {"Trust", "checkmark", true, [] {}},
                                   {"Hold", "minus", false, [] {}},
                                   {"Remove", "xmark", true, [] {}}},
                                  {{"More info", "chevron.right", true, [] {}}});
  row->setFixedWidth(380);
  auto* buttons = new QWidget;
  auto* across = new QHBoxLayout(buttons);
  across->setContentsMargins(0, 0, 0, 0);
  across->addWidget(new RowIconButton("xmark", "Remove", true, [] {}));
  across->addWidget(new RowIconButton("doc.on.doc", "Copy", true, [] {}));
  across->addWidget(new RowIconButton("ellipsis", "More", false, [] {}));
  // Takes up the spare width, which keeps the buttons together at the left.
  across->addStretch();
  return stacked({row, buttons});
}

QWidget* settingsCardPieces() {
  auto* card = new SettingsCard(QString("Watching"));
  card->addRow(new SettingsSwitch("Watch Downloads", QString("Checks each new file."), true));
  card->addRow(new SettingsRow(QString("Rules"), QString("Updated today."),
                               new PillButton("Check", false, false)));
  return stacked({new MenuBarIconCard("Tarvik", false, {}), card});
}

QWidget* settingsShellPiece() {
  auto* shell = new SettingsShell(
      "Crandle Gallery",
      {{"general", QString::fromStdString(Copy::Settings::tabGeneral())},
       {"about", QString::fromStdString(Copy::Settings::tabAbout())}},
      "general", 440, [](const std::string& tab, QWidget* inside) -> QWidget* {
        // The ids are those of the list above. Any id but "general" gets the about page, so a
        // third tab needs its own branch here.
        if (tab == "general")
          return new GeneralSettingsTab({false, false, {}}, true, nullptr, inside);
        return new AboutSettingsTab(
            galleryContext(), "Shows every piece of the family's UI kit.", std::nullopt, true,
            [] { return std::vector<ReportField>{}; }, AboutSettingsTab::Services::live(), inside);
      });
  return shell;
}

}  // namespace crandle::ui::gallery
