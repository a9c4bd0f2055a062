#ifndef TARVIK_TARVIK_APP_SCREENS_AREA_LINES_H_
#define TARVIK_TARVIK_APP_SCREENS_AREA_LINES_H_

// The interim main window's plain lists: what the model publishes for each area, one line of
// plain text per thing, until each area's own screen draws it.

#include <string>
#include <vector>

#include "Tarvik/model/tarvik_model.h"

namespace tarvik {

std::vector<std::string> areaLines(const TarvikModel& model, Area area);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_SCREENS_AREA_LINES_H_
