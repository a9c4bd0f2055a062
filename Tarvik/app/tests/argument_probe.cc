// The program the relaunch test starts: writes the arguments after its path to the file that
// TARVIK_PROBE_OUT names, each ended by a NUL byte, and renames it into place once whole.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("TARVIK_PROBE_OUT");
  if (!out || !*out) return 2;
  const std::string partial = std::string(out) + ".partial";
  {
    std::ofstream file(partial, std::ios::binary);
    for (int i = 1; i < argc; ++i) file << argv[i] << '\0';
    if (!file) return 1;
  }
  std::error_code failed;
  std::filesystem::rename(partial, out, failed);
  return failed ? 1 : 0;
}
