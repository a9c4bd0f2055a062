#ifndef TARVIK_TARVIK_MODEL_DOWNLOAD_FINDING_H_
#define TARVIK_TARVIK_MODEL_DOWNLOAD_FINDING_H_

// A new file in a watched folder that a rule matched. Never stored.

#include <optional>
#include <string>

#include "TarvikCore/scan/file_finding.h"
#include "base/date.h"

namespace tarvik {

struct DownloadFinding {
  FileFinding finding;              // the first finding of the check that is not ignored
  base::Date date;                  // when the check produced it
  std::optional<std::string> from;  // the app that downloaded the file, when recorded

  friend bool operator==(const DownloadFinding&, const DownloadFinding&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_DOWNLOAD_FINDING_H_
