#include "Tarvik/screens/items/retire.h"

#include <QLayout>

namespace tarvik::screens {
namespace {

// Takes `widget` out of `layout` or out of the layout within it that holds it.
bool takeOut(QLayout* layout, QWidget* widget) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) {
      delete layout->takeAt(i);
      return true;
    }
    if (item->layout() != nullptr && takeOut(item->layout(), widget)) return true;
  }
  return false;
}

}  // namespace

void retire(QWidget* widget) {
  if (widget == nullptr) return;
  if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
    takeOut(parent->layout(), widget);
  widget->hide();
  widget->deleteLater();
}

}  // namespace tarvik::screens
