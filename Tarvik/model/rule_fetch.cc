/*
 * Runs one fetch and install in sequence and folds each way it can end into a RuleCheck. The first
 * step that fails decides the answer, so the store is reached only with a finished download.
 */
#include "Tarvik/model/rule_fetch.h"

namespace tarvik {

namespace {

RuleCheck failed(const RuleFeed::Failure& failure) {
  // A refused failure that carries no refusal has no reason to pass on, so it answers offline.
  if (failure.kind == RuleFeed::Failure::Kind::refused && failure.refusal)
    return {RuleCheck::Refused{*failure.refusal}};
  return {RuleCheck::Offline{}};
}

}  // namespace

RuleCheck fetchRules(const std::optional<RuleFeed>& feed, const HttpGetting& session,
                     RuleStore& store, std::string_view appVersion) {
  if (!feed) return {RuleCheck::NotSetUp{}};
  const auto fetched = feed->fetch(session);
  if (const auto* failure = std::get_if<RuleFeed::Failure>(&fetched)) return failed(*failure);
  const auto& download = std::get<RuleFeed::Download>(fetched);
  auto installed = store.install(download.manifest, download.rules, feed->key, appVersion);
  if (auto* refusal = std::get_if<RulePack::Refusal>(&installed))
    return {RuleCheck::Refused{std::move(*refusal)}};
  return {RuleCheck::New{std::get<RulePack>(std::move(installed))}};
}

}  // namespace tarvik
