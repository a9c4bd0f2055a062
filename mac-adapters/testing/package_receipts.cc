/*
 * Lets PkgUtil put its questions to a MacTools, turning each run's answer into bytes or nothing.
 */
#include "mac-adapters/testing/package_receipts.h"

#include "rimvale-adapters/receipts/pkg_util.h"

namespace tarvik {

std::vector<rimvale::Receipt> macReceipts(const MacTools& tools, const rimvale::Roots& roots) {
  const rimvale::PkgUtil::Run run = [&tools](const std::vector<std::string>& arguments) {
    const auto answer = tools.run(std::string(rimvale::PkgUtil::kProgram), arguments,
                                  MacTools::Streams::outputOnly, rimvale::PkgUtil::kAnswerLimit);
    // The optional is spelled out in each return because the lambda's return type is deduced and
    // must be the same throughout.
    if (!answer) return std::optional<base::Bytes>(base::Bytes());
    if (answer->cut) return std::optional<base::Bytes>();
    return std::optional(base::bytesOf(answer->output));
  };
  return rimvale::PkgUtil::all(run, roots.receipts);
}

}  // namespace tarvik
