// The workers of a scan: each takes the next file in turn, answers it from the scan cache when
// it has not changed, else reads and matches it.

#include <algorithm>
#include <thread>

#include "TarvikCore/scan/file_scan.h"

namespace tarvik {

using rimvale::Node;

void FileScan::readAll(const std::vector<Node>& files, const ScanStop& stop, State& state,
                       const HandledFile& handled) const {
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(workers_));
  ReadBudget budget(kReadBudget);
  for (std::int64_t worker = 0; worker < workers_; ++worker)
    threads.emplace_back([&] { work(files, stop, state, budget, handled); });
  for (std::thread& thread : threads) thread.join();
}

void FileScan::work(const std::vector<Node>& files, const ScanStop& stop, State& state,
                    ReadBudget& budget, const HandledFile& handled) const {
  const auto count = static_cast<std::int64_t>(files.size());
  // Every file this worker reads goes through this one buffer.
  base::Bytes buffer;
  while (!stop.isStopped()) {
    const std::optional<std::int64_t> index = state.next(count);
    if (!index) return;
    const Handled outcome = handle(files[static_cast<std::size_t>(*index)], state, budget, buffer);
    if (handled) handled(*index, outcome);
  }
}

FileScan::Handled FileScan::handle(const Node& node, State& state, ReadBudget& budget,
                                   base::Bytes& buffer) const {
  // The stamp serves the cache alone, so a scan without one takes none. It is the walk's look
  // at the file where that told it, as the node's size and file id are.
  const std::optional<double> stamp = cache_ ? reader_->stampOf(node) : std::nullopt;
  const bool partial = node.bytes > largeLimit_;
  const auto findingOf = [&](std::vector<RuleHit> hits) -> std::optional<FileFinding> {
    if (hits.empty()) return std::nullopt;
    return FileFinding{.path = node.path,
                       .hits = std::move(hits),
                       .bytes = node.bytes,
                       .partial = partial,
                       .seen = node};
  };
  if (stamp) {
    if (std::optional<std::vector<RuleHit>> known = cache_->lookup(node, *stamp, packVersion_)) {
      const Handled outcome = known->empty() ? Handled::clean : Handled::matched;
      state.record(State::Outcome::unchanged, findingOf(std::move(*known)));
      return outcome;
    }
  }
  std::optional<std::vector<RuleHit>> hits = readAndMatch(node, budget, buffer);
  if (!hits) {
    state.record(State::Outcome::failed, std::nullopt);
    return Handled::unreadable;
  }
  // A file an earlier scan read and that changed since, told apart from one read the first time.
  const bool again = stamp && cache_->holds(node.path);
  if (stamp) cache_->store(node, *stamp, packVersion_, *hits);
  const Handled outcome = hits->empty() ? Handled::clean : Handled::matched;
  state.record(again ? State::Outcome::reread : State::Outcome::read, findingOf(std::move(*hits)));
  return outcome;
}

std::optional<std::vector<RuleHit>> FileScan::readAndMatch(const Node& node, ReadBudget& budget,
                                                           base::Bytes& buffer) const {
  const bool parted = node.bytes > largeLimit_;
  const std::int64_t part = parted ? largeLimit_ / 2 : node.bytes;
  if (part > kMapFrom) {
    bool unmapped = false;
    std::optional<std::vector<RuleHit>> hits = matchMapped(node, unmapped);
    // A file the reader does not map is read as any other.
    if (!unmapped) return hits;
  }
  // The head goes to the worker's buffer, the tail of a parted file to one of its own.
  base::Bytes tailBuffer;
  const PartSource readInto = [&](bool tail, std::int64_t count) -> std::optional<Span> {
    base::Bytes& into = tail ? tailBuffer : buffer;
    const bool read = tail ? reader_->tailInto(node.path, count, into)
                           : reader_->headInto(node.path, count, into);
    if (!read) return std::nullopt;
    return Span(into);
  };
  if (part > kSmallRead) {
    const ReadBudget::Share share = budget.take(parted ? 2 * part : part);
    std::optional<std::vector<RuleHit>> hits = matchParts(node, readInto, true);
    base::Bytes().swap(buffer);  // a large buffer goes with its share
    return hits;
  }
  std::optional<std::vector<RuleHit>> hits = matchParts(node, readInto, true);
  // A file that has grown past kSmallRead since the walk was read whole: its buffer is not kept.
  if (buffer.capacity() > static_cast<std::size_t>(kSmallRead)) base::Bytes().swap(buffer);
  return hits;
}

std::optional<std::vector<RuleHit>> FileScan::matchMapped(const Node& node, bool& unmapped) const {
  std::optional<FileView> head;
  std::optional<FileView> tail;
  const PartSource mapped = [&](bool isTail, std::int64_t count) -> std::optional<Span> {
    std::optional<FileView>& view = isTail ? tail : head;
    view = isTail ? reader_->mapTail(node.path, count) : reader_->mapHead(node.path, count);
    unmapped = !view;
    if (unmapped) return std::nullopt;
    return view->bytes();
  };
  return matchParts(node, mapped, false);
}

std::optional<std::vector<RuleHit>> FileScan::matchParts(const Node& node, const PartSource& part,
                                                         bool held) const {
  if (node.bytes <= largeLimit_) {
    const std::optional<Span> whole = part(false, largeLimit_);
    if (!whole) return std::nullopt;
    return held ? matcher_->matchHeld(*whole) : matcher_->match(*whole);
  }
  const std::int64_t half = largeLimit_ / 2;
  const std::optional<Span> head = part(false, half);
  if (!head) return std::nullopt;
  const std::optional<Span> tail = part(true, half);
  if (!tail) return std::nullopt;
  // The rules judge the file the walk saw, not its parts: its size, and the tail where it lies.
  const auto tailBytes = static_cast<std::int64_t>(tail->size());
  const FilePart parts[] = {
      {.offset = 0, .bytes = *head},
      {.offset = std::max<std::int64_t>(node.bytes - tailBytes, 0), .bytes = *tail}};
  return matcher_->matchFile(parts, node.bytes);
}

}  // namespace tarvik
