#ifndef TARVIK_TARVIK_SCREENS_TESTS_STATUS_STAGE_H_
#define TARVIK_TARVIK_SCREENS_TESTS_STATUS_STAGE_H_

// A model on a manual loop and a stage in one appearance whose root stacks the cards under
// test from the top, for the widget tests of the status screen and the settings window.

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <vector>

#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"

namespace tarvik::screens::testing {

// The widgets of type `T` below `root`, in order (the kit's rows have no meta-object of their
// own, so Qt's findChildren cannot tell them apart).
template <class T>
inline std::vector<T*> below(const QWidget* root) {
  std::vector<T*> found;
  for (QWidget* child : root->findChildren<QWidget*>()) {
    if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
  }
  return found;
}

class StatusStage : public ::testing::Test, protected tarvik::testing::ModelFixture {
 protected:
  StatusStage(QSize size, crandle::ui::AppearanceMatch appearance)
      : stage_(size, appearance,
               appearance == crandle::ui::AppearanceMatch::dark ? crandle::ui::Tone{0x1E1E22, 1}
                                                                : crandle::ui::Tone{0xFFFFFF, 1}) {
    useUtc();
    model_ = makeForScreens();
    (new QVBoxLayout(&stage_.root()))->addStretch(1);
  }

  // Puts `card` (made with the stage's root as parent) under the cards placed before.
  void stack(QWidget* card) {
    auto* column = static_cast<QVBoxLayout*>(stage_.root().layout());
    column->insertWidget(column->count() - 1, card);
  }

  const char* lookName(crandle::ui::AppearanceMatch appearance) const {
    return appearance == crandle::ui::AppearanceMatch::dark ? "dark" : "light";
  }

  crandle::ui::testing::Stage stage_;
  std::shared_ptr<ScreensModel> model_;
};

}  // namespace tarvik::screens::testing

#endif  // TARVIK_TARVIK_SCREENS_TESTS_STATUS_STAGE_H_
