#include "Tarvik/app/font_warmup.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>

namespace tarvik {

FontWarmup::FontWarmup()
    : thread_([] {
        QFontDatabase::families();
        // The default face opened and shaped once, as the first label of a window has it.
        QFontMetrics(QFont()).horizontalAdvance(QStringLiteral("Tarvik"));
      }) {}

FontWarmup::~FontWarmup() { thread_.join(); }

}  // namespace tarvik
