// Writes the seed corpus of the grants fuzz target: the demo Mac's Mac-wide and account privacy
// databases, as its layout makes them.
//
//   grants_seeds fuzz/corpus/grants

#include <fstream>
#include <iostream>
#include <string>

#include "demo/demo_mac.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: grants_seeds FOLDER\n";
    return 2;
  }
  // A fixed moment, so the seeds are the same at every run.
  const auto entries = tarvik::demo::demoMacAccessEntries(1750000000);
  if (!entries) {
    std::cerr << "SQLite could not make the databases\n";
    return 1;
  }
  int written = 0;
  for (const tarvik::demo::DemoEntry& entry : *entries) {
    if (entry.isFolder() || entry.path.name() != "TCC.db") continue;
    const std::string name = entry.path.string().starts_with("/Users/") ? "account" : "mac-wide";
    std::ofstream(std::string(argv[1]) + "/" + name, std::ios::binary) << *entry.contents;
    ++written;
  }
  return written == 2 ? 0 : 1;
}
