#ifndef TARVIK_TARVIK_MODEL_AREAS_SCREENS_MODEL_H_
#define TARVIK_TARVIK_MODEL_AREAS_SCREENS_MODEL_H_

// Every area's view of the model in one, for the screens that show several areas (the main
// window, the status screen, the tray panel, the settings window). A screen of one area holds
// that area's view instead.

#include "Tarvik/model/areas/access_model.h"
#include "Tarvik/model/areas/held_model.h"
#include "Tarvik/model/areas/scan_model.h"
#include "Tarvik/model/areas/startup_model.h"

namespace tarvik {

class ScreensModel : public StartupModel, public ScanModel, public HeldModel, public AccessModel {
 protected:
  // Not defaulted: g++ deletes a defaulted one, as `SharedModel` has no default constructor,
  // though the model alone constructs that virtual base.
  ScreensModel() {}
  ~ScreensModel() = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_AREAS_SCREENS_MODEL_H_
