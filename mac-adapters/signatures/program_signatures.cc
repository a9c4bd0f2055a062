/*
 * Takes signature facts from an inner reader and marks them broken when a single file's own pages
 * contradict them. The check is a function handed in, and `pageCheck` makes one that reads through
 * a file system. It can only lower a verdict, never raise one.
 */
#include "mac-adapters/signatures/program_signatures.h"

#include <utility>

#include "platform/code_signature/macho_file.h"
#include "platform/code_signature/page_hashes.h"

namespace tarvik {

using rimvale::SignatureFacts;

ProgramSignatures::ProgramSignatures(std::shared_ptr<const rimvale::SignatureReading> inner,
                                     std::shared_ptr<const rimvale::FileSystem> fs,
                                     StrictCheck strict)
    : inner_(std::move(inner)), fs_(std::move(fs)), strict_(std::move(strict)) {}

ProgramSignatures::StrictCheck ProgramSignatures::pageCheck(
    std::shared_ptr<const rimvale::FileSystem> fs) {
  // The closure owns a share of the file system, so the check may outlive the caller's pointer.
  return [fs = std::move(fs)](const rimvale::ItemPath& path) -> std::optional<bool> {
    const std::optional<rimvale::Node> node = fs->node(path);
    // A negative size has to stop here, since the unsigned cast below would turn -1 into an
    // enormous one.
    if (!node || node->kind != rimvale::Node::Kind::file || node->bytes < 0) return std::nullopt;
    // The read function borrows `fs` and `path`, so `file` must not be kept beyond this call.
    const platform::FileBytes file{
        .size = static_cast<std::uint64_t>(node->bytes),
        .read = [&fs, &path](std::uint64_t offset, std::uint64_t length) {
          return fs->readRange(path, offset, static_cast<std::size_t>(length));
        }};
    return platform::pageHashesHold(file);
  };
}

SignatureFacts ProgramSignatures::signature(const rimvale::ItemPath& path) const {
  SignatureFacts facts = inner_->signature(path);
  if (facts.state == SignatureFacts::State::unsigned_ ||
      facts.state == SignatureFacts::State::broken) {
    return facts;
  }
  if (path.name().ends_with(".app") || fs_->isFolder(path) || !strict_) return facts;
  // Only a definite false breaks the facts; an empty answer does not equal false and leaves them
  // as they were.
  if (strict_(path) == false) {
    facts.state = SignatureFacts::State::broken;
    facts.notarized = false;
  }
  return facts;
}

}  // namespace tarvik
