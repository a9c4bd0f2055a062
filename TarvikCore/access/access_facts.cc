/*
 * Gives a live program its identity in lists, and hashes the fact types over the same fields that
 * their equality compares.
 */
#include "TarvikCore/access/access_facts.h"

#include "base/hash.h"

namespace tarvik {

const LiveUse LiveUse::none{};

const std::string& LiveProgram::id() const {
  // A present but empty identifier is returned as it is; only an absent one passes the choice on.
  if (bundleID) return *bundleID;
  if (path) return path->string();
  return name;
}

}  // namespace tarvik

std::size_t std::hash<tarvik::FoundApp>::operator()(const tarvik::FoundApp& app) const {
  return base::hashAll(app.name, app.path);
}

std::size_t std::hash<tarvik::ProgramSigner>::operator()(
    const tarvik::ProgramSigner& signer) const {
  return base::hashAll(static_cast<int>(signer.signer), signer.developerName);
}

std::size_t std::hash<tarvik::LiveProgram>::operator()(const tarvik::LiveProgram& program) const {
  // Hashing `has_value` as well tells an absent identifier from an empty one, which compare
  // unequal.
  return base::hashAll(program.name, program.bundleID.value_or(""), program.bundleID.has_value(),
                       program.path.has_value() ? program.path->string() : std::string(),
                       program.path.has_value(), program.signer);
}
