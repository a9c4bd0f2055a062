/*
 * Turns the startup list's unopened places into a warning line, a tool tip and a description for
 * the screen reader. The constructor calls `follow()` once for the state at hand, and the
 * observation calls it again when the list is published.
 */
#include "Tarvik/screens/items/unopened_line.h"

#include <QStringList>
#include <QVBoxLayout>

#include "Tarvik/model/areas/startup_model.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/warning_line.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

UnopenedLine::UnopenedLine(std::shared_ptr<StartupModel> model, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  line_ = new WarningLine({});
  box->addWidget(line_);
  observations_.push_back(model->startup.observe([this](const auto&) { follow(); }));
  follow();
}

// `isHidden()` tells of this widget's own hiding, so the words are still returned while only a
// parent is off screen.
QString UnopenedLine::words() const { return isHidden() ? QString() : line_->words(); }

void UnopenedLine::follow() {
  auto model = model_.lock();
  if (!model) return;
  const std::optional<StartupList>& list = *model->startup;
  // No list yet gives empty words, which hides the line below just as a list without a warning
  // does.
  const std::string words = list ? Words::unopenedLine(list->unopened) : std::string();
  line_->setWords(words);
  // Every place, one a line, for the pointer and the screen reader.
  QStringList places;
  if (list)
    for (const UnopenedPlace& place : list->unopened) places << qText(Words::unopenedPlace(place));
  setToolTip(places.join('\n'));
  setAccessibleDescription(toolTip());
  setVisible(!words.empty());
}

}  // namespace tarvik::screens
