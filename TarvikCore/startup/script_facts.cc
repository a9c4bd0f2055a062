/*
 * Gives the records of what was read from a startup item's scripts their comparison, hashes and
 * JSON form. ScriptFacts relies on ReadFile in each of these, since its file list is compared,
 * hashed and stored entry by entry. A new field has to be added to equality, hash and both JSON
 * directions together.
 */
#include "TarvikCore/startup/script_facts.h"

#include "base/canonical_text.h"
#include "base/hash.h"

namespace tarvik {

// Written out because the name needs sameText, which a defaulted comparison would not use. `files`
// must agree in order as well as in content.
bool operator==(const ScriptFacts& a, const ScriptFacts& b) {
  return a.interpreter == b.interpreter && base::sameText(a.interpreterName, b.interpreterName) &&
         a.files == b.files && a.complete == b.complete;
}

}  // namespace tarvik

using tarvik::ReadFile;
using tarvik::ScriptFacts;

std::size_t std::hash<ReadFile>::operator()(const ReadFile& file) const {
  return base::hashAll(file.path, file.lines, file.longest);
}

std::size_t std::hash<ScriptFacts>::operator()(const ScriptFacts& facts) const {
  std::size_t seed = base::hashAll(base::rawText(facts.interpreter));
  base::hashText(seed, facts.interpreterName);
  // The count goes in ahead of the files, so the length of the list takes part in the hash too.
  base::hashCombine(seed, facts.files.size());
  for (const auto& file : facts.files) base::hashCombine(seed, file);
  base::hashCombine(seed, facts.complete);
  return seed;
}

base::Json base::JsonCoding<ReadFile>::encode(const ReadFile& file) {
  return JsonObjectWriter()
      .field("path", file.path)
      .field("lines", file.lines)
      .field("longest", file.longest)
      .take();
}

ReadFile base::JsonCoding<ReadFile>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return ReadFile{.path = reader.required<rimvale::ItemPath>("path"),
                  .lines = reader.required<std::int64_t>("lines"),
                  .longest = reader.required<std::int64_t>("longest")};
}

base::Json base::JsonCoding<ScriptFacts>::encode(const ScriptFacts& facts) {
  return JsonObjectWriter()
      .field("interpreter", facts.interpreter)
      .field("interpreterName", facts.interpreterName)
      .field("files", facts.files)
      .field("complete", facts.complete)
      .take();
}

// Only the interpreter's name may be absent; an item without files still needs its "files" entry.
ScriptFacts base::JsonCoding<ScriptFacts>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return ScriptFacts{.interpreter = reader.required<ScriptFacts::Interpreter>("interpreter"),
                     .interpreterName = reader.optional<std::string>("interpreterName"),
                     .files = reader.required<std::vector<ReadFile>>("files"),
                     .complete = reader.required<bool>("complete")};
}
