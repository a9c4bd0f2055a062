/*
 * Runs a command-line program by handing its path, arguments, merged environment and limits to the
 * process runner, then repacks the result as a `ToolOutput`. Both `run` forms end in the second
 * one; the first only turns its handle into a stop token.
 */
#include "rimvale-adapters/tools/tool.h"

#include <string_view>

#include "base/process_runner.h"

extern char** environ;

namespace rimvale {
namespace {

// The caller's environment with `added` over it, as NAME=VALUE entries.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& added) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string name(text.substr(0, text.find('=')));
    // Inherited entries that `added` overrides are dropped, so each added name occurs once: with
    // LANG=C inherited and LANG=en added, only LANG=en is passed on.
    if (!added.contains(name)) entries.emplace_back(text);
  }
  for (const auto& [name, value] : added) entries.push_back(name + "=" + value);
  return entries;
}

}  // namespace

std::optional<ToolOutput> Tool::run(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::map<std::string, std::string>& environment,
                                    Running* running, double seconds) {
  // A default stop token can never receive a request, so a null `running` is allowed.
  return run(program, arguments, environment, seconds,
             running != nullptr ? running->token() : std::stop_token());
}

std::optional<ToolOutput> Tool::run(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::map<std::string, std::string>& environment,
                                    double seconds, std::stop_token stop) {
  const auto end = base::runProcessToEnd({.executable = program,
                                          .arguments = arguments,
                                          .environment = environmentWith(environment),
                                          .limit = seconds,
                                          .errorInOutput = true,
                                          .terminateGrace = kGrace,
                                          .drainAfterExit = kLastRead,
                                          .stop = std::move(stop)});
  // An empty result carries no reason; a program that ran and failed gives a `ToolOutput` with its
  // status.
  if (!end) return std::nullopt;
  return ToolOutput{end->status, end->output, end->cut};
}

}  // namespace rimvale
