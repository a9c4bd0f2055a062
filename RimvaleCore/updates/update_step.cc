/*
 * Tells whether a step is an end state and hashes the records of an update run. The two variant
 * records go through caseHash, which visits the held case, hashes its payload and mixes in the
 * case's index; a failed step reaches the failure's own hash that way. The plain records hash
 * their fields in turn.
 */
#include "RimvaleCore/updates/update_step.h"

#include <type_traits>

#include "base/hash.h"

namespace rimvale {
namespace {

// The hash of a case's payload; cases without one add nothing.
template <class T>
std::size_t payloadHash(const T&) {
  // A new case with a payload needs its own overload above caseHash; otherwise this template takes
  // it and values that differ only in payload share a hash.
  return 0;
}
std::size_t payloadHash(const UpdateFailure::Space& space) {
  return std::hash<std::int64_t>()(space.missing);
}
std::size_t payloadHash(const UpdateFailure::Brew& brew) {
  return std::hash<std::string>()(brew.lastLine);
}
std::size_t payloadHash(const UpdateFailure::NotOpened& notOpened) {
  return std::hash<UpdateFinding::Note>()(notOpened.note);
}
std::size_t payloadHash(const UpdateStep::Downloading& downloading) {
  return std::hash<int>()(downloading.percent);
}
std::size_t payloadHash(const UpdateStep::Updated& updated) {
  return std::hash<std::string>()(updated.version);
}
std::size_t payloadHash(const UpdateStep::Opened& opened) {
  return std::hash<UpdateFinding::Note>()(opened.note);
}
std::size_t payloadHash(const UpdateStep::Failed& failed) {
  return std::hash<UpdateFailure>()(failed.failure);
}

template <class Variant>
std::size_t caseHash(const Variant& value) {
  const std::size_t payload = std::visit([](const auto& held) { return payloadHash(held); }, value);
  // The index keeps cases without a payload apart: Waiting goes in as (0, 0), Checking as (2, 0).
  return base::hashAll(value.index(), payload);
}

}  // namespace

bool UpdateStep::finished() const {
  // A case not listed here counts as still under way, so a new end state must be added.
  return std::holds_alternative<Updated>(kind) || std::holds_alternative<Opened>(kind) ||
         std::holds_alternative<Failed>(kind) || std::holds_alternative<Stopped>(kind);
}

}  // namespace rimvale

std::size_t std::hash<rimvale::UpdateFailure>::operator()(
    const rimvale::UpdateFailure& failure) const {
  return rimvale::caseHash(failure.kind);
}

std::size_t std::hash<rimvale::UpdateStep>::operator()(const rimvale::UpdateStep& step) const {
  return rimvale::caseHash(step.kind);
}

std::size_t std::hash<rimvale::UpdateRun::Swap>::operator()(
    const rimvale::UpdateRun::Swap& swap) const {
  return base::hashAll(swap.app, swap.old);
}

std::size_t std::hash<rimvale::UpdateRun::Outcome>::operator()(
    const rimvale::UpdateRun::Outcome& outcome) const {
  std::size_t seed = base::hashAll(outcome.path, outcome.step);
  base::hashOptional(seed, outcome.swap);
  return seed;
}
