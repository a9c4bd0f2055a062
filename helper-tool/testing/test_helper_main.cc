// The helper as tests start it: the same program, with its configuration, socket and read
// limit from the command line. Built for tests only, never installed.
//
//   tarvik-helper-test CONFIG SOCKET [READ_LIMIT_SECONDS]

#include <iostream>
#include <string>

#include "helper-tool/core/helper_program.h"

int main(int count, char** arguments) {
  if (count != 3 && count != 4) {
    std::cerr << "usage: tarvik-helper-test CONFIG SOCKET [READ_LIMIT_SECONDS]\n";
    return 64;
  }
  tarvik::helper::HelperProgramPlaces places{.config = arguments[1], .socket = arguments[2]};
  if (count == 4) places.readLimit = std::stod(arguments[3]);
  return tarvik::helper::runHelperProgram(places);
}
