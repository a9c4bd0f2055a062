// TarvikHelper, the root daemon: started by systemd's socket activation or by hand. It reads
// no arguments; its configuration and socket are the install's.

#include "helper-tool/core/helper_program.h"

int main() { return tarvik::helper::runHelperProgram(tarvik::helper::installedHelperPlaces()); }
