#ifndef TARVIK_TARVIK_SCREENS_ITEMS_QT_TEXT_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_QT_TEXT_H_

// The model's and the catalog's UTF-8 texts as Qt strings.

#include <QString>
#include <string>

namespace tarvik::screens {

inline QString qText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_QT_TEXT_H_
