// The walk of a scan: its roots in order, each folder tree depth first within the bounds, with
// the listings of the walk before reused where the change journal says nothing changed.

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "TarvikCore/scan/file_scan.h"

namespace tarvik {

using rimvale::ItemPath;
using rimvale::Node;

class FileScan::Walker {
 public:
  Walker(const FileScan& scan, const ScanStop* stop) : scan_(scan), stop_(stop) {}

  Walk walk(const std::vector<ItemPath>& roots) {
    result_.roots.assign(roots.size(), RootCount{});
    const std::optional<std::uint64_t> mark =
        scan_.journal_ ? std::optional(scan_.journal_->mark()) : std::nullopt;
    takeOldListings(roots);
    for (std::size_t index = 0; index < roots.size(); ++index) {
      const bool stopped = !walkRoot(roots[index]);
      closeRoot(index);
      if (stopped) {
        if (scan_.walkCache_) scan_.walkCache_->clear();
        return std::move(result_);
      }
    }
    if (scan_.walkCache_) scan_.walkCache_->replace(std::move(fresh_), mark);
    return std::move(result_);
  }

 private:
  // The listings of the walk before count only when the journal can tell what changed since
  // the mark they were taken at.
  void takeOldListings(const std::vector<ItemPath>& roots) {
    if (!scan_.walkCache_) return;
    WalkCache::Contents old = scan_.walkCache_->copy();
    if (!old.mark || !scan_.journal_) return;
    changes_ = scan_.journal_->changes(*old.mark, roots);
    if (changes_) old_ = std::move(old.folders);
  }

  // False when the walk was stopped.
  bool walkRoot(const ItemPath& root) {
    const std::optional<ItemPath> real = scan_.reader_->real(root);
    if (scan_.bounds_.isOwn(root) || (real && scan_.bounds_.isOwn(*real))) {
      ++result_.leftOut;
      return true;
    }
    // A root that cannot be looked at has no real path; the bounds judge it by its own.
    if (!real) {
      if (scan_.bounds_.allowsRoot(root, root)) noteIfUnopened(root);
      return true;
    }
    if (!scan_.bounds_.allowsRoot(root, real)) return true;
    const std::optional<Node> node = scan_.fs_->node(root);
    if (!node) {
      noteIfUnopened(root);
      return true;
    }
    const std::optional<std::string> volume = scan_.reader_->volume(root);
    if (!volume || node->isLink()) return true;
    if (!node->isFolder()) {
      // A file whose folder was listed already was counted with it.
      if (visited_.insert(root).second && !listed_.contains(root.parent())) {
        fileRoots_.push_back(*node);
        count(*node, 1);
      }
      return true;
    }
    return walkTree(*node, *volume);
  }

  bool walkTree(const Node& root, const std::string& volume) {
    std::vector<WalkCache::Subfolder> stack{{root.path, root.fileID}};
    while (!stack.empty()) {
      const WalkCache::Subfolder folder = std::move(stack.back());
      stack.pop_back();
      if (stop_ != nullptr && stop_->isStopped()) return false;
      if (!visited_.insert(folder.path).second) continue;
      if (scan_.bounds_.isOwn(folder.path)) {
        ++result_.leftOut;
        continue;
      }
      if (folder.path != root.path && !mayEnter(folder.path, volume)) continue;
      if (scan_.reader_->inCloud(folder.path)) continue;
      WalkCache::Folder listing = listingOf(folder, root.device);
      // A listing taken again is never empty; an empty fresh one may be a folder that refused.
      if (listing.count == 0 && listing.folders.empty()) noteIfUnopened(folder.path);
      if (scan_.walkCache_ && scan_.journal_ &&
          static_cast<std::int64_t>(fresh_.size()) < scan_.walkCache_->limit() &&
          (listing.count > 0 || !listing.folders.empty()))
        fresh_.emplace(folder.path, keptForLater(listing));
      take(std::move(listing), stack);
      listed_.insert(folder.path);
      leaveOutFileRoots(folder.path);
    }
    return true;
  }

  // A listing as the walk cache keeps it: a later walk that reuses it has its files stamped
  // afresh, not from this walk's looks.
  static WalkCache::Folder keptForLater(WalkCache::Folder listing) {
    for (Node& file : listing.files) file.statusChanged.reset();
    return listing;
  }

  void noteIfUnopened(const ItemPath& folder) {
    if (scan_.reader_->couldNotOpen(folder)) ++result_.unopened;
  }

  bool mayEnter(const ItemPath& folder, const std::string& volume) const {
    if (!scan_.bounds_.allowsDescent(folder)) return false;
    const std::optional<std::string> own = scan_.reader_->volume(folder);
    return own && *own == volume;
  }

  WalkCache::Folder listingOf(const WalkCache::Subfolder& folder, std::int32_t device) const {
    if (old_ && !changed(folder.path)) {
      const auto found = old_->find(folder.path);
      if (found != old_->end() && found->second.id == folder.id) return found->second;
    }
    return listAfresh(folder, device);
  }

  bool changed(const ItemPath& folder) const {
    return changes_->folders.contains(folder) ||
           std::any_of(changes_->subtrees.begin(), changes_->subtrees.end(),
                       [&](const ItemPath& subtree) { return folder.isSameOrInside(subtree); });
  }

  WalkCache::Folder listAfresh(const WalkCache::Subfolder& folder, std::int32_t device) const {
    WalkCache::Folder listing{
        .id = folder.id, .files = {}, .count = 0, .folders = {}, .archives = 0};
    std::vector<Node> children = scan_.fs_->children(folder.path);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      if (child->kind == Node::Kind::file) {
        ++listing.count;
        if (FileScan::isArchive(child->path.name())) ++listing.archives;
        if (FileScan::carriesCode(*child)) listing.files.push_back(std::move(*child));
      } else if (child->isFolder() && child->device == device) {
        listing.folders.push_back({std::move(child->path), child->fileID});
      }
    }
    return listing;
  }

  void take(WalkCache::Folder listing, std::vector<WalkCache::Subfolder>& stack) {
    result_.files.walked += listing.count;
    result_.archives += listing.archives;
    result_.files.toRead.insert(result_.files.toRead.end(),
                                std::make_move_iterator(listing.files.begin()),
                                std::make_move_iterator(listing.files.end()));
    stack.insert(stack.end(), std::make_move_iterator(listing.folders.begin()),
                 std::make_move_iterator(listing.folders.end()));
  }

  // Counts a file of a root that is a file (`step` 1) or takes it back (`step` -1).
  void count(const Node& file, int step) {
    result_.files.walked += step;
    if (FileScan::isArchive(file.path.name())) result_.archives += step;
    if (!FileScan::carriesCode(file)) return;
    std::vector<Node>& toRead = result_.files.toRead;
    if (step > 0) {
      toRead.push_back(file);
      return;
    }
    // The listing's copy, the last one chosen.
    const auto copy = std::find_if(toRead.rbegin(), toRead.rend(),
                                   [&](const Node& node) { return node.path == file.path; });
    if (copy != toRead.rend()) toRead.erase(std::next(copy).base());
  }

  // The files of `folder`'s listing that were roots of their own are counted once, as roots.
  void leaveOutFileRoots(const ItemPath& folder) {
    for (const Node& file : fileRoots_)
      if (file.path.parent() == folder) count(file, -1);
  }

  // A root's counts are what the walk gathered since the roots before it.
  void closeRoot(std::size_t index) {
    RootCount before;
    for (std::size_t earlier = 0; earlier < index; ++earlier) {
      before.walked += result_.roots[earlier].walked;
      before.toRead += result_.roots[earlier].toRead;
      before.unopened += result_.roots[earlier].unopened;
    }
    result_.roots[index] =
        RootCount{.walked = result_.files.walked - before.walked,
                  .toRead = static_cast<std::int64_t>(result_.files.toRead.size()) - before.toRead,
                  .unopened = result_.unopened - before.unopened};
  }

  const FileScan& scan_;
  const ScanStop* stop_;
  Walk result_;
  std::unordered_set<ItemPath> visited_;  // shared by all roots
  std::unordered_set<ItemPath> listed_;   // the folders whose listing was taken
  std::vector<Node> fileRoots_;           // the roots that are files, as counted
  std::optional<Changes> changes_;
  std::shared_ptr<const WalkCache::Listings> old_;  // none when nothing may be reused
  WalkCache::Listings fresh_;
};

FileScan::Walk FileScan::walk(const std::vector<ItemPath>& roots, const ScanStop* stop) const {
  return Walker(*this, stop).walk(roots);
}

FileScan::Walked FileScan::files(const std::vector<ItemPath>& folders, const ScanStop* stop) const {
  return walk(folders, stop).files;
}

}  // namespace tarvik
