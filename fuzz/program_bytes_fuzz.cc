// Feeds arbitrary bytes to the readers of the files startup items run, as they read them: the
// script reader's shape, payload search, line picks, hosts, keychain item and hand-overs, and
// the Mach-O header reader. Every file must be answered without a crash, a hang or a sanitizer
// report, and the answers must keep their stated bounds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RimvaleCore/bundles/macho_header.h"
#include "TarvikCore/startup/script_reader.h"

namespace {

using tarvik::ScriptReader;

void readScript(const base::Bytes& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const ScriptReader::Shape shape = ScriptReader::shape(bytes);
  if (shape.longLineAt && (*shape.longLineAt < 1 || *shape.longLineAt > shape.lines + 1)) {
    std::abort();
  }
  if (const auto scrambled = ScriptReader::scrambled(bytes)) {
    ScriptReader::fullLine(scrambled->line, bytes);
  }
  for (const std::int64_t offset :
       {std::int64_t{-1}, std::int64_t{0}, static_cast<std::int64_t>(bytes.size() / 2),
        static_cast<std::int64_t>(bytes.size())}) {
    ScriptReader::line(offset, bytes);
  }
  ScriptReader::fullLine(2, bytes);
  if (ScriptReader::hosts(text).size() > 5) std::abort();
  ScriptReader::keychainItem(text);
  ScriptReader::handOvers(text);
  ScriptReader::namedScripts(text);
  ScriptReader::isCompiled(bytes, "script.scpt");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::Bytes bytes(data, data + std::min(size, ScriptReader::limit));
  readScript(bytes);
  ScriptReader::isMachO(bytes);
  const auto architectures = rimvale::MachO::architectures(bytes);
  if (architectures.size() > 16) std::abort();
  rimvale::MachO::fit(architectures);
  return 0;
}
