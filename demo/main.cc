// tarvik-demo-mac [FOLDER] [--fresh]: lays out the demo Mac into FOLDER, by default the demo
// folder in the user's data folder, and marks it as this installation's demo Mac; --fresh
// replaces what is there with a new layout. FOLDER must be missing, empty or a demo Mac of this
// installation: any other Mac, whatever its users are called, is left alone.

#include <cstdio>
#include <string>
#include <string_view>

#include "demo/demo_mac.h"
#include "platform/mac_choice.h"

int main(int argc, char** argv) {
  std::optional<std::string> folder;
  auto layout = tarvik::demo::Layout::update;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--fresh") {
      layout = tarvik::demo::Layout::fresh;
    } else if (argument.starts_with("-") || folder) {
      std::fprintf(stderr, "usage: tarvik-demo-mac [FOLDER] [--fresh]\n");
      return 2;
    } else {
      folder = std::string(argument);
    }
  }
  if (!folder) folder = platform::defaultDemoMacFolder(platform::processEnvironment());
  if (!folder) {
    std::fprintf(stderr, "Neither XDG_DATA_HOME nor HOME is set; name the folder to lay out.\n");
    return 1;
  }
  if (const auto failure = tarvik::demo::layOutDemoMac(*folder, layout)) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    return 1;
  }
  std::printf("Laid out the demo Mac at %s\n", folder->c_str());
  return 0;
}
