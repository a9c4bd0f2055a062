/*
 * Holds the screen flow as a table of permitted moves and answers a query by scanning it for the
 * row with the given stage and move. Each pair of stage and move occurs once, so the row order
 * doesn't affect the answer.
 */
#include "CrandleKit/lists/flow_stage.h"

namespace crandle {
namespace {

struct Transition {
  FlowStage from;
  FlowMove move;
  FlowStage to;
};

// A pair without a row is refused: a working stage can be left only by finish or stop, never by
// back.
constexpr Transition kTransitions[] = {
    {FlowStage::start, FlowMove::scan, FlowStage::scanning},
    {FlowStage::scanning, FlowMove::finish, FlowStage::results},
    {FlowStage::scanning, FlowMove::stop, FlowStage::results},
    {FlowStage::results, FlowMove::scan, FlowStage::scanning},
    {FlowStage::results, FlowMove::review, FlowStage::review},
    {FlowStage::results, FlowMove::startOver, FlowStage::start},
    {FlowStage::review, FlowMove::back, FlowStage::results},
    {FlowStage::review, FlowMove::run, FlowStage::working},
    {FlowStage::working, FlowMove::finish, FlowStage::done},
    {FlowStage::working, FlowMove::stop, FlowStage::done},
    {FlowStage::done, FlowMove::back, FlowStage::results},
    {FlowStage::done, FlowMove::next, FlowStage::results},
};

}  // namespace

std::optional<FlowStage> after(FlowStage stage, FlowMove move) {
  for (const Transition& transition : kTransitions) {
    if (transition.from == stage && transition.move == move) return transition.to;
  }
  return std::nullopt;
}

}  // namespace crandle
