/*
 * Keeps one current state that each answer or report replaces, apart from a skip, which takes
 * effect only at the next report.
 */
#include "RimvaleCore/removal/quit_flow.h"

#include <utility>

namespace rimvale {

QuitFlow::QuitFlow(std::vector<std::string> apps) : state_(Quit{}) {
  if (!apps.empty()) state_ = Running{std::move(apps)};
}

void QuitFlow::asked(const Ask& ask) {
  if (const auto* skip = std::get_if<Skip>(&ask)) {
    skipped_.insert(skip->app);
    return;
  }
  if (std::holds_alternative<ForceQuit>(ask)) forced_ = true;
  state_ = Waiting{};
}

void QuitFlow::checked(const std::vector<std::string>& stillRunning) {
  std::vector<std::string> left;
  // With a skipped, a report of a, b, b leaves b, b.
  for (const std::string& app : stillRunning) {
    if (!skipped_.contains(app)) left.push_back(app);
  }
  if (left.empty()) {
    state_ = Quit{};
  } else {
    state_ = StillRunning{std::move(left)};
  }
}

}  // namespace rimvale
