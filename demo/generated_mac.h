#ifndef TARVIK_DEMO_GENERATED_MAC_H_
#define TARVIK_DEMO_GENERATED_MAC_H_

#include <string>

namespace tarvik::demo {

// The size of a generated Mac.
struct GeneratedMacSize {
  int apps = 300;
  int jobs = 2000;
};

// Lays out in the host folder `base` a Mac of any size in the demo layout, for benchmarks and
// tests of the startup look:
//   - `apps` apps, each with a program (16 KiB: a header, bytes of no pattern and the names of
//     its libraries), two scripts (one hands over to the other), a signature sidecar and a login
//     item; every eighth script also fetches a script and runs it;
//   - `jobs` launchd jobs spread over the user's launch agents and the Mac's agents and
//     daemons, running by turns an app's program, an app's script, a script of the user's own
//     and inline code;
//   - the user's scripts, every fifth downloaded (quarantine and where-from attributes in its
//     sidecar);
//   - installer receipts for half the jobs, one for each ten jobs, each listing their property
//     lists and the user's scripts among their programs; the second also lists a file of the
//     first, and the third has a damaged bill of materials;
//   - a crontab of a few lines;
//   - the mark of this installation's demo Mac (markDemoMac), so it is read as one.
// Aborts when a file cannot be written.
void layOutGeneratedMac(const std::string& base, const GeneratedMacSize& size);

}  // namespace tarvik::demo

#endif  // TARVIK_DEMO_GENERATED_MAC_H_
