#ifndef TARVIK_RIMVALECORE_TESTS_COUNTING_FILE_SYSTEM_H_
#define TARVIK_RIMVALECORE_TESTS_COUNTING_FILE_SYSTEM_H_

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "RimvaleCore/files/memory_file_system.h"

namespace rimvale::test_doubles {

inline constexpr base::Date kNow(700'000'000);

// Passes every request to an in-memory tree and counts what reached it. Requests for `slow`
// wait until `gate` requests are inside the base at once (or a generous safety time-out).
class CountingFileSystem final : public FileSystem {
 public:
  enum Operation { kNode, kChildren, kCanList, kSize, kContents, kLinkTarget, kIsNetwork, kCount };

  MemoryFileSystem tree{kNow};
  std::optional<ItemPath> slow;
  int gate = 0;

  int calls(Operation operation) const { return counts_[operation]; }
  int mostInsideAtOnce() const { return mostInside_; }

  std::optional<Node> node(const ItemPath& path) const override {
    count(kNode, path);
    return tree.node(path);
  }
  std::vector<Node> children(const ItemPath& path) const override {
    count(kChildren, path);
    return tree.children(path);
  }
  bool canList(const ItemPath& path) const override {
    count(kCanList, path);
    return tree.canList(path);
  }
  std::int64_t size(const ItemPath& path) const override {
    count(kSize, path);
    return tree.size(path);
  }
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override {
    count(kContents, path);
    return tree.contents(path, limit);
  }
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override {
    count(kLinkTarget, path);
    return tree.linkTarget(path);
  }
  bool isNetwork(const ItemPath& path) const override {
    count(kIsNetwork, path);
    return tree.isNetwork(path);
  }

 private:
  void count(Operation operation, const ItemPath& path) const {
    ++counts_[operation];
    if (slow && path == *slow) waitAtGate();
  }

  void waitAtGate() const {
    std::unique_lock guard(gateLock_);
    ++arrived_;
    ++inside_;
    mostInside_ = std::max(mostInside_.load(), inside_);
    gateChanged_.notify_all();
    gateChanged_.wait_for(guard, std::chrono::seconds(10), [&] { return arrived_ >= gate; });
    --inside_;
  }

  mutable std::atomic<int> counts_[kCount] = {};
  mutable std::mutex gateLock_;
  mutable std::condition_variable gateChanged_;
  mutable int arrived_ = 0;
  mutable int inside_ = 0;
  mutable std::atomic<int> mostInside_ = 0;
};

}  // namespace rimvale::test_doubles

#endif  // TARVIK_RIMVALECORE_TESTS_COUNTING_FILE_SYSTEM_H_
