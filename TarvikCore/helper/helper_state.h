#ifndef TARVIK_TARVIKCORE_HELPER_HELPER_STATE_H_
#define TARVIK_TARVIKCORE_HELPER_HELPER_STATE_H_

namespace tarvik {

// The application's view of whether TarvikHelper is registered. Never stored.
enum class HelperState {
  off,            // not registered
  needsApproval,  // registered, waiting for the user's approval
  on,             // registered and enabled
  unavailable,    // the system does not know the helper
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_HELPER_HELPER_STATE_H_
