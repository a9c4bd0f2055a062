/*
 * Compares the calling thread with the owner; under NDEBUG the assertion vanishes and callers must
 * heed the result.
 */
#include "CrandleUI/logic/thread_affinity.h"

#include <cassert>

namespace crandle::ui {

bool ThreadAffinity::holds() const {
  const bool here = std::this_thread::get_id() == owner_;
  assert(here && "called off the thread that owns it");
  return here;
}

}  // namespace crandle::ui
