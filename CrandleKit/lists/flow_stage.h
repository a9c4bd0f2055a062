#ifndef TARVIK_CRANDLEKIT_LISTS_FLOW_STAGE_H_
#define TARVIK_CRANDLEKIT_LISTS_FLOW_STAGE_H_

// The one screen flow of the family's task tools: start a scan, get results, review what will
// be done, run it, see it done.

#include <array>
#include <optional>

namespace crandle {

enum class FlowStage { start, scanning, results, review, working, done };
enum class FlowMove { scan, finish, stop, review, back, run, next, startOver };

inline constexpr std::array kAllFlowStages{FlowStage::start,   FlowStage::scanning,
                                           FlowStage::results, FlowStage::review,
                                           FlowStage::working, FlowStage::done};
inline constexpr std::array kAllFlowMoves{FlowMove::scan,   FlowMove::finish,   FlowMove::stop,
                                          FlowMove::review, FlowMove::back,     FlowMove::run,
                                          FlowMove::next,   FlowMove::startOver};

// The stage that `move` leads to from `stage`; nothing when the move is not allowed there.
// A stopped scan still leads to the results and a stopped run to done; only the results go
// back to the start.
std::optional<FlowStage> after(FlowStage stage, FlowMove move);

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_LISTS_FLOW_STAGE_H_
