#include "Tarvik/model/testing/model_fixture.h"

#include "Tarvik/model/tarvik_model.h"

namespace tarvik::testing {

std::shared_ptr<TarvikModel> ModelFixture::make() {
  return TarvikModel::make(testContext("com.example.tarvik", config), sources,
                           [this] { return ++liveMade, Sources(); }, system.calls(), loop, *runsOn,
                           {.app = app, .computer = computer, .keptHere = keptHere});
}

std::shared_ptr<ScreensModel> ModelFixture::makeForScreens() { return make(); }

}  // namespace tarvik::testing
