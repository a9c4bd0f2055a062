/*
 * Keeps one process-wide flag, false at start, in an atomic that threads may read and set without
 * a lock.
 */
#include "CrandleKit/permissions/scripted_run.h"

#include <atomic>

namespace crandle {
namespace {

std::atomic<bool> scripted{false};

}  // namespace

bool ScriptedRun::active() { return scripted.load(); }

void ScriptedRun::setActive(bool active) { scripted.store(active); }

}  // namespace crandle
