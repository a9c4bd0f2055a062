// Writes the English strings table of the catalog bundle from the key table: a JSON object from
// each key to its English default, in the table's order. The build runs it to make
// TarvikCore_TarvikCore.bundle/en.lproj/Localizable.json, the translators' starting point.
//
//   tarvik-catalog-strings OUTPUT

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "TarvikCore/text/word_table.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tarvik-catalog-strings OUTPUT\n";
    return 64;
  }
  nlohmann::ordered_json table = nlohmann::ordered_json::object();
  for (const auto& entry : tarvik::kWordTable) {
    table[std::string(entry.key)] = std::string(entry.english);
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << table.dump(2) << "\n";
  out.close();
  if (!out) {
    std::cerr << "tarvik-catalog-strings: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
