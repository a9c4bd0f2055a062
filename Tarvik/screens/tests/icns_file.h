#ifndef TARVIK_TARVIK_SCREENS_TESTS_ICNS_FILE_H_
#define TARVIK_TARVIK_SCREENS_TESTS_ICNS_FILE_H_

// Icon files for the tests of the apps' icons.

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <string>

namespace tarvik::screens::testing {

// An .icns file of one PNG entry ("ic07", meant for 128 × 128) filled with `colour`.
inline std::string icnsOf(const QColor& colour, int side = 128) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const auto bigEndian = [](quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
  };
  const QByteArray entry = QByteArray("ic07", 4) + bigEndian(8 + png.size()) + png;
  const QByteArray file = QByteArray("icns", 4) + bigEndian(8 + entry.size()) + entry;
  return file.toStdString();
}

}  // namespace tarvik::screens::testing

#endif  // TARVIK_TARVIK_SCREENS_TESTS_ICNS_FILE_H_
