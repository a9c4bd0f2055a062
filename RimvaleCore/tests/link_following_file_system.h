#ifndef TARVIK_RIMVALECORE_TESTS_LINK_FOLLOWING_FILE_SYSTEM_H_
#define TARVIK_RIMVALECORE_TESTS_LINK_FOLLOWING_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/memory_file_system.h"

namespace rimvale::test_doubles {

// The in-memory tree read as the disk reads it: links inside a path are followed and ".."
// climbs from where the walk has got to, so that a reader's own checks are what keeps it in.
class LinkFollowingFileSystem final : public FileSystem {
 public:
  explicit LinkFollowingFileSystem(std::shared_ptr<const MemoryFileSystem> tree)
      : tree_(std::move(tree)) {}

  std::optional<Node> node(const ItemPath& path) const override {
    auto found = tree_->node(resolved(path, false));
    if (found) found->path = path;
    return found;
  }
  std::vector<Node> children(const ItemPath& path) const override {
    std::vector<Node> children = tree_->children(resolved(path, true));
    for (Node& child : children) child.path = path.appending(child.path.name());
    return children;
  }
  bool canList(const ItemPath& path) const override { return tree_->canList(resolved(path, true)); }
  std::int64_t size(const ItemPath& path) const override {
    return tree_->size(resolved(path, false));
  }
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override {
    return tree_->contents(resolved(path, false), limit);
  }
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override {
    return tree_->linkTarget(resolved(path, false));
  }

 private:
  // The path with each link on the way replaced by its target (the last one too if asked) and
  // each "." and ".." applied where it stands.
  ItemPath resolved(const ItemPath& path, bool last) const {
    const std::vector<std::string> parts = path.components();
    ItemPath at;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (parts[i] == ".") continue;
      if (parts[i] == "..") {
        at = at.parent();
        continue;
      }
      at = at.appending(parts[i]);
      const auto found = i + 1 < parts.size() || last ? tree_->node(at) : std::nullopt;
      if (found && found->isLink()) at = tree_->linkTarget(at)->resolvingDots();
    }
    return at;
  }

  std::shared_ptr<const MemoryFileSystem> tree_;
};

}  // namespace rimvale::test_doubles

#endif  // TARVIK_RIMVALECORE_TESTS_LINK_FOLLOWING_FILE_SYSTEM_H_
