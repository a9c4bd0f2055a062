#ifndef TARVIK_CRANDLEKIT_PERMISSIONS_SCRIPTED_RUN_H_
#define TARVIK_CRANDLEKIT_PERMISSIONS_SCRIPTED_RUN_H_

namespace crandle {

// Whether the process is a scripted run, in which every privacy source reads as off and the
// Full Disk Access test answers false at once. False in the shipped application: only tests
// turn it on.
struct ScriptedRun {
  static bool active();
  // For tests.
  static void setActive(bool active);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_PERMISSIONS_SCRIPTED_RUN_H_
