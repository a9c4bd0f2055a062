/*
 * Passes file system requests on to an inner file system and notes each in a log that several
 * recorders can share. Most overrides hand `pass` a kind, a path, a limit and a lambda that makes
 * the inner call; `pass` runs the callback, asks, judges the answer and appends the entry. With
 * Passes::basic the optional requests run the FileSystem defaults on this same object instead, so
 * what those defaults ask comes back through the overrides here and is logged as plain requests. A
 * recorder from forOnePicture writes to its parent's log, so requests() on either shows the
 * entries of both.
 */
#include "RimvaleCore/testing/recording_file_system.h"

#include <algorithm>
#include <utility>

namespace rimvale::test_doubles {
namespace {

using Kind = Request::Kind;

// An engaged optional counts as found even when the value inside is empty, so a read that returns
// zero bytes still differs in the log from one that returns nothing.
template <class Value>
bool holdsAnything(const std::optional<Value>& answer) {
  return answer.has_value();
}
// Here emptiness decides: a call that returns no items is logged as not found, whatever the reason
// for the empty list.
template <class Value>
bool holdsAnything(const std::vector<Value>& answer) {
  return !answer.empty();
}
bool holdsAnything(bool answer) { return answer; }
// A size of 0 is logged as not found.
bool holdsAnything(std::int64_t answer) { return answer != 0; }
// Takes the answers that pair a `folder` with `items`, which are those of stampedListing and
// stampedKinds. A folder that was reached but has no items still counts as found, unlike an empty
// vector above.
template <class Listing>
requires requires(const Listing& listing) { listing.folder; }
bool holdsAnything(const Listing& answer) {
  return answer.folder.has_value() || !answer.items.empty();
}

}  // namespace

// Starts a fresh log, so two recorders built this way never mix their entries.
RecordingFileSystem::RecordingFileSystem(std::shared_ptr<const FileSystem> inner, Passes passes,
                                         BeforeEach before)
    : RecordingFileSystem(std::move(inner), passes, std::move(before), std::make_shared<Log>()) {}

RecordingFileSystem::RecordingFileSystem(std::shared_ptr<const FileSystem> inner, Passes passes,
                                         BeforeEach before, std::shared_ptr<Log> log)
    : inner_(std::move(inner)), passes_(passes), before_(std::move(before)), log_(std::move(log)) {}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<Request> RecordingFileSystem::requests() const {
  const base::MutexLock guard(log_->lock);
  return log_->requests;
}

int RecordingFileSystem::count(Request::Kind kind) const {
  const base::MutexLock guard(log_->lock);
  return static_cast<int>(std::count_if(log_->requests.begin(), log_->requests.end(),
                                        [kind](const Request& made) { return made.kind == kind; }));
}

// The return type is deduced, so this definition has to stand before the overrides that call it.
// If `before_` or `ask` throws, nothing is logged.
template <class Ask>
auto RecordingFileSystem::pass(Request::Kind kind, const ItemPath& path, std::size_t limit,
                               const Ask& ask) const {
  if (before_) before_(kind, path);
  auto answer = ask();
  const bool found = holdsAnything(answer);
  // Locked only now, after the callback and the inner call are done: a slow read does not hold up
  // other threads, and the callback may itself call requests() or count(). A request made inside
  // the callback is therefore logged ahead of the one that set it off.
  const base::MutexLock guard(log_->lock);
  log_->requests.push_back({.kind = kind, .path = path, .limit = limit, .found = found});
  return answer;
}

std::optional<Node> RecordingFileSystem::node(const ItemPath& path) const {
  return pass(Kind::node, path, 0, [&] { return inner_->node(path); });
}

std::vector<Node> RecordingFileSystem::children(const ItemPath& path) const {
  return pass(Kind::children, path, 0, [&] { return inner_->children(path); });
}

std::vector<ListedItem> RecordingFileSystem::listing(const ItemPath& path) const {
  // The qualified name runs the base class's body without virtual dispatch; a plain call would
  // come straight back here and never end. No entry of kind `listing` is made in this case.
  if (passes_ == Passes::basic) return FileSystem::listing(path);
  return pass(Kind::listing, path, 0, [&] { return inner_->listing(path); });
}

std::vector<ListedItem> RecordingFileSystem::misnamed(const ItemPath& path) const {
  if (passes_ == Passes::basic) return FileSystem::misnamed(path);
  return pass(Kind::misnamed, path, 0, [&] { return inner_->misnamed(path); });
}

bool RecordingFileSystem::canList(const ItemPath& path) const {
  return pass(Kind::canList, path, 0, [&] { return inner_->canList(path); });
}

std::int64_t RecordingFileSystem::size(const ItemPath& path) const {
  return pass(Kind::size, path, 0, [&] { return inner_->size(path); });
}

std::optional<base::Bytes> RecordingFileSystem::contents(const ItemPath& path,
                                                         std::size_t limit) const {
  return pass(Kind::contents, path, limit, [&] { return inner_->contents(path, limit); });
}

std::optional<base::Bytes> RecordingFileSystem::contentsOfSeen(const Node& seen,
                                                               std::size_t limit) const {
  if (passes_ == Passes::basic) return FileSystem::contentsOfSeen(seen, limit);
  // Only the path of `seen` goes into the log; the rest of the node reaches the inner call but is
  // not recorded.
  return pass(Kind::contentsOfSeen, seen.path, limit,
              [&] { return inner_->contentsOfSeen(seen, limit); });
}

std::optional<StampedBytes> RecordingFileSystem::stampedContents(const ItemPath& path,
                                                                 std::size_t limit) const {
  if (passes_ == Passes::basic) return FileSystem::stampedContents(path, limit);
  return pass(Kind::stampedContents, path, limit,
              [&] { return inner_->stampedContents(path, limit); });
}

std::optional<StampedBytes> RecordingFileSystem::contentsOfListed(const ListedItem& listed,
                                                                  std::size_t limit) const {
  if (passes_ == Passes::basic) return FileSystem::contentsOfListed(listed, limit);
  return pass(Kind::contentsOfListed, listed.path, limit,
              [&] { return inner_->contentsOfListed(listed, limit); });
}

std::optional<ItemPath> RecordingFileSystem::linkTarget(const ItemPath& path) const {
  return pass(Kind::linkTarget, path, 0, [&] { return inner_->linkTarget(path); });
}

std::optional<std::string> RecordingFileSystem::stamp(const ItemPath& path) const {
  if (passes_ == Passes::basic) return FileSystem::stamp(path);
  return pass(Kind::stamp, path, 0, [&] { return inner_->stamp(path); });
}

std::optional<StampedNode> RecordingFileSystem::stampedNode(const ItemPath& path) const {
  if (passes_ == Passes::basic) return FileSystem::stampedNode(path);
  return pass(Kind::stampedNode, path, 0, [&] { return inner_->stampedNode(path); });
}

std::vector<StampedNode> RecordingFileSystem::stampedChildren(const ItemPath& path) const {
  if (passes_ == Passes::basic) return FileSystem::stampedChildren(path);
  return pass(Kind::stampedChildren, path, 0, [&] { return inner_->stampedChildren(path); });
}

StampedListing RecordingFileSystem::stampedListing(const ItemPath& path) const {
  if (passes_ == Passes::basic) return FileSystem::stampedListing(path);
  return pass(Kind::stampedListing, path, 0, [&] { return inner_->stampedListing(path); });
}

StampedKinds RecordingFileSystem::stampedKinds(const ItemPath& path) const {
  if (passes_ == Passes::basic) return FileSystem::stampedKinds(path);
  return pass(Kind::stampedKinds, path, 0, [&] { return inner_->stampedKinds(path); });
}

bool RecordingFileSystem::isNetwork(const ItemPath& path) const {
  return pass(Kind::isNetwork, path, 0, [&] { return inner_->isNetwork(path); });
}

// Asking for this form is not itself logged, and the callback is not run for it.
std::shared_ptr<const FileSystem> RecordingFileSystem::forOnePicture() const {
  if (passes_ == Passes::basic) return FileSystem::forOnePicture();
  auto form = inner_->forOnePicture();
  // Passed on as null, since a recorder around a null `inner_` would fail at its first request.
  if (!form) return nullptr;
  // Written with `new` because this constructor is private and std::make_shared could not reach
  // it. The new recorder gets a copy of the callback and shares `log_`.
  return std::shared_ptr<const RecordingFileSystem>(
      new RecordingFileSystem(std::move(form), passes_, before_, log_));
}

bool RecordingFileSystem::readPieces(
    const ItemPath& path, std::size_t limit,
    const std::function<void(std::span<const std::uint8_t>)>& take) const {
  if (passes_ == Passes::basic) return FileSystem::readPieces(path, limit, take);
  // `take` goes straight to the inner file system, so the pieces are delivered before the entry is
  // logged, and `found` is the returned bool rather than a sign that pieces came.
  return pass(Kind::readPieces, path, limit, [&] { return inner_->readPieces(path, limit, take); });
}

std::optional<base::Bytes> RecordingFileSystem::readRange(const ItemPath& path,
                                                          std::uint64_t offset,
                                                          std::size_t limit) const {
  if (passes_ == Passes::basic) return FileSystem::readRange(path, offset, limit);
  // The offset is not logged: reads of the same length at 0 and at 4096 leave equal entries.
  return pass(Kind::readRange, path, limit, [&] { return inner_->readRange(path, offset, limit); });
}

bool RecordingFileSystem::openedWithoutLinks(const ItemPath& folder,
                                             const std::vector<std::string>& place) const {
  if (passes_ == Passes::basic) return FileSystem::openedWithoutLinks(folder, place);
  // Logged under `folder` alone; the components in `place` are not recorded.
  return pass(Kind::openedWithoutLinks, folder, 0,
              [&] { return inner_->openedWithoutLinks(folder, place); });
}

bool RecordingFileSystem::exists(const ItemPath& path) const {
  if (passes_ == Passes::basic) return FileSystem::exists(path);
  return pass(Kind::exists, path, 0, [&] { return inner_->exists(path); });
}

}  // namespace rimvale::test_doubles
