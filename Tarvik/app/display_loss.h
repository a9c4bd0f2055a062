#ifndef TARVIK_TARVIK_APP_DISPLAY_LOSS_H_
#define TARVIK_TARVIK_APP_DISPLAY_LOSS_H_

// A display that goes away (its X server or its Wayland compositor ends) makes Qt's platform
// print one warning and call exit(), which runs the destructors of static objects while looks
// and scans still run on worker threads and read them. From this call on, that warning is
// passed on as any other message is, and then the program ends at once with status 1, without
// running those destructors. Nothing is lost by it: the program saves each change as it is made,
// never at the end. Main thread only; after the platform has loaded.

namespace tarvik {

void endAtOnceWhenTheDisplayGoes();

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_DISPLAY_LOSS_H_
