#ifndef TARVIK_TARVIK_APP_TESTS_ARGUMENT_PROBE_OUTPUT_H_
#define TARVIK_TARVIK_APP_TESTS_ARGUMENT_PROBE_OUTPUT_H_

// Where the argument probe writes what it was given: a file in a folder of the test's own,
// named to the probe through TARVIK_PROBE_OUT while this lives.

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "CrandleUI/testing/screenshot.h"
#include "testing/scoped_env.h"

namespace tarvik::testing {

class ProbeOutput {
 public:
  QString path() const { return folder_.filePath("arguments"); }

  // The probe's arguments once it wrote them (within 10 s), else nothing.
  std::vector<std::string> wait() const {
    if (!crandle::ui::testing::waitFor([this] { return QFile::exists(path()); }, 10)) return {};
    std::ifstream file(path().toStdString(), std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(file, argument, '\0');) arguments.push_back(argument);
    return arguments;
  }

 private:
  QTemporaryDir folder_;
  const ScopedEnv named_{"TARVIK_PROBE_OUT", path().toStdString()};
};

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_APP_TESTS_ARGUMENT_PROBE_OUTPUT_H_
