// tarvik-icon-files FOLDER NAME: writes the application's icon, as the program draws it for its
// window, into FOLDER/SIDExSIDE/apps/NAME.png at each side it is drawn at: the files an install
// puts in the hicolor icon theme, so the desktop shows the same icon as the window.

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <cstdio>

#include "CrandleUI/logic/tokens.h"
#include "Tarvik/screens/items/drawn_app_icon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tarvik-icon-files FOLDER NAME\n");
    return 2;
  }
  QGuiApplication application(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  const QIcon icon =
      tarvik::screens::drawnAppIcon(crandle::ui::Accent(crandle::AccentPair::tarvik));
  for (const QSize& size : icon.availableSizes()) {
    const QString place =
        QStringLiteral("%1/%2x%3/apps").arg(folder).arg(size.width()).arg(size.height());
    const QString file = place + "/" + name + ".png";
    if (!QDir().mkpath(place) || !icon.pixmap(size).toImage().save(file, "PNG")) {
      std::fprintf(stderr, "tarvik-icon-files: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
