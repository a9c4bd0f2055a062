/*
 * Turns the path and arguments into Qt strings, one list entry per argument, so spaces need no
 * quoting.
 */
#include "Tarvik/app/relaunch.h"

#include <QProcess>
#include <QStringList>

namespace tarvik {

bool startDetached(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  return QProcess::startDetached(QString::fromStdString(program), list);
}

}  // namespace tarvik
