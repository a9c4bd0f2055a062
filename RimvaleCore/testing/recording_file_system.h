#ifndef TARVIK_RIMVALECORE_TESTING_RECORDING_FILE_SYSTEM_H_
#define TARVIK_RIMVALECORE_TESTING_RECORDING_FILE_SYSTEM_H_

// A file system for tests and benchmarks that passes every request to another one and records
// what it was asked.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "base/mutex.h"

namespace rimvale::test_doubles {

// One request a RecordingFileSystem passed on.
struct Request {
  enum class Kind {
    node,
    children,
    listing,
    misnamed,
    canList,
    size,
    contents,
    contentsOfSeen,
    stampedContents,
    contentsOfListed,
    linkTarget,
    stamp,
    stampedNode,
    stampedChildren,
    stampedListing,
    stampedKinds,
    isNetwork,
    readPieces,
    readRange,
    openedWithoutLinks,
    exists,
  };

  Kind kind;
  ItemPath path;
  std::size_t limit = 0;  // the bytes asked for, in the reads of contents
  bool found = false;     // whether the answer held anything (a node, items, bytes, true)
};

// Passes requests to `inner` and records each, in the order they were answered. Safe on any
// thread, as `inner` is.
class RecordingFileSystem : public FileSystem {
 public:
  enum class Passes {
    // Only the requests every form answers itself (node, children, canList, size, contents,
    // linkTarget, isNetwork) are passed on and recorded; the others are the interface's
    // defaults, which ask those.
    basic,
    // Every request is passed on as it was made, so the inner form's own answers (stamps,
    // listings of kinds, its form for one picture) stay what they are.
    every,
  };
  // Called with each request before it is passed on (outside any lock of the recorder).
  using BeforeEach = std::function<void(Request::Kind, const ItemPath&)>;

  explicit RecordingFileSystem(std::shared_ptr<const FileSystem> inner,
                               Passes passes = Passes::basic, BeforeEach before = {});

  // The requests answered so far, and how many of them were of `kind`.
  std::vector<Request> requests() const;
  int count(Request::Kind kind) const;

  std::optional<Node> node(const ItemPath& path) const override;
  std::vector<Node> children(const ItemPath& path) const override;
  std::vector<ListedItem> listing(const ItemPath& path) const override;
  std::vector<ListedItem> misnamed(const ItemPath& path) const override;
  bool canList(const ItemPath& path) const override;
  std::int64_t size(const ItemPath& path) const override;
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override;
  std::optional<base::Bytes> contentsOfSeen(const Node& seen, std::size_t limit) const override;
  std::optional<StampedBytes> stampedContents(const ItemPath& path,
                                              std::size_t limit) const override;
  std::optional<StampedBytes> contentsOfListed(const ListedItem& listed,
                                               std::size_t limit) const override;
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override;
  std::optional<std::string> stamp(const ItemPath& path) const override;
  std::optional<StampedNode> stampedNode(const ItemPath& path) const override;
  std::vector<StampedNode> stampedChildren(const ItemPath& path) const override;
  StampedListing stampedListing(const ItemPath& path) const override;
  StampedKinds stampedKinds(const ItemPath& path) const override;
  bool isNetwork(const ItemPath& path) const override;
  // With Passes::every, a recorder over the inner form's own for one picture that records into
  // the same list; nothing when the inner file system has none.
  std::shared_ptr<const FileSystem> forOnePicture() const override;
  bool readPieces(const ItemPath& path, std::size_t limit,
                  const std::function<void(std::span<const std::uint8_t>)>& take) const override;
  std::optional<base::Bytes> readRange(const ItemPath& path, std::uint64_t offset,
                                       std::size_t limit) const override;
  bool openedWithoutLinks(const ItemPath& folder,
                          const std::vector<std::string>& place) const override;
  bool exists(const ItemPath& path) const override;

 private:
  struct Log {
    base::Mutex lock;
    std::vector<Request> requests TARVIK_GUARDED_BY(lock);
  };

  RecordingFileSystem(std::shared_ptr<const FileSystem> inner, Passes passes, BeforeEach before,
                      std::shared_ptr<Log> log);

  // Calls `before_`, then `ask`, and records the request with whether its answer held anything.
  template <class Ask>
  auto pass(Request::Kind kind, const ItemPath& path, std::size_t limit, const Ask& ask) const;

  std::shared_ptr<const FileSystem> inner_;
  Passes passes_;
  BeforeEach before_;
  std::shared_ptr<Log> log_;
};

}  // namespace rimvale::test_doubles

#endif  // TARVIK_RIMVALECORE_TESTING_RECORDING_FILE_SYSTEM_H_
