// tarvik-helper-setup: serves a Mac folder for a user with TarvikHelper, or nobody.

#include <iostream>
#include <string>
#include <vector>

#include "helper-tool/setup/helper_setup_tool.h"

int main(int count, char** arguments) {
  return tarvik::helper::runHelperSetup(std::vector<std::string>(arguments + 1, arguments + count),
                                        tarvik::helper::SetupPlaces::installed(), std::cout,
                                        std::cerr);
}
