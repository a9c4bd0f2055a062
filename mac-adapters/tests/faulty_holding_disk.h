#ifndef TARVIK_MAC_ADAPTERS_TESTS_FAULTY_HOLDING_DISK_H_
#define TARVIK_MAC_ADAPTERS_TESTS_FAULTY_HOLDING_DISK_H_

// A HoldingDisk that wraps another and counts its operations (only those named `only`, such as
// "move", when it is given). At operation `at` (counted from 1) it fails that operation with
// `error`, or ends the process (_exit) just before or just after it; with `at` 0 it only
// counts.

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "mac-adapters/holding/holding_disk.h"

namespace tarvik::testing {

class FaultyHoldingDisk final : public HoldingDisk {
 public:
  enum class Fault { fail, exitBefore, exitAfter };

  FaultyHoldingDisk(std::shared_ptr<HoldingDisk> inner, int at, Fault fault, int error = EIO,
                    std::string only = {})
      : inner_(std::move(inner)), at_(at), fault_(fault), error_(error), only_(std::move(only)) {}

  int count() const { return count_; }

  std::optional<platform::FileStatus> status(const rimvale::ItemPath& path) override {
    return run("status", std::optional<platform::FileStatus>(),
               [&] { return inner_->status(path); });
  }
  base::ErrnoCode makeFolder(const rimvale::ItemPath& path, mode_t mode, bool parents) override {
    return run("makeFolder", error_, [&] { return inner_->makeFolder(path, mode, parents); });
  }
  base::ErrnoCode move(const rimvale::ItemPath& from, const rimvale::ItemPath& to) override {
    return run("move", error_, [&] { return inner_->move(from, to); });
  }
  std::optional<std::string> digest(const rimvale::ItemPath& path,
                                    std::optional<std::uint64_t> inode) override {
    return run("digest", std::optional<std::string>(), [&] { return inner_->digest(path, inode); });
  }
  std::map<std::string, base::Bytes> attributes(const rimvale::ItemPath& path,
                                                std::optional<std::uint64_t> inode) override {
    return run("attributes", std::map<std::string, base::Bytes>(),
               [&] { return inner_->attributes(path, inode); });
  }
  base::ErrnoCode setAttribute(const rimvale::ItemPath& path, const std::string& name,
                               const base::Bytes& value) override {
    return run("setAttribute", error_, [&] { return inner_->setAttribute(path, name, value); });
  }
  base::ErrnoCode setMode(const rimvale::ItemPath& path, mode_t mode) override {
    return run("setMode", error_, [&] { return inner_->setMode(path, mode); });
  }
  base::ErrnoCode writeFile(const rimvale::ItemPath& path, const std::string& bytes) override {
    return run("writeFile", error_, [&] { return inner_->writeFile(path, bytes); });
  }
  std::optional<base::Bytes> readFile(const rimvale::ItemPath& path, std::size_t limit) override {
    return run("readFile", std::optional<base::Bytes>(),
               [&] { return inner_->readFile(path, limit); });
  }
  std::optional<std::vector<std::string>> names(const rimvale::ItemPath& folder) override {
    return run("names", std::optional<std::vector<std::string>>(),
               [&] { return inner_->names(folder); });
  }
  base::ErrnoCode removeFile(const rimvale::ItemPath& path) override {
    return run("removeFile", error_, [&] { return inner_->removeFile(path); });
  }
  base::ErrnoCode removeTree(const rimvale::ItemPath& path) override {
    return run("removeTree", error_, [&] { return inner_->removeTree(path); });
  }

 private:
  // `failed` is what the operation gives when it fails.
  template <typename Result, typename Operation>
  Result run(std::string_view name, Result failed, Operation&& operation) {
    if (!only_.empty() && name != only_) return operation();
    if (++count_ != at_) return operation();
    switch (fault_) {
      case Fault::fail:
        errno = error_;
        return failed;
      case Fault::exitBefore:
        ::_exit(0);
      case Fault::exitAfter:
        break;
    }
    Result result = operation();
    ::_exit(0);
    return result;
  }

  std::shared_ptr<HoldingDisk> inner_;
  int at_;
  Fault fault_;
  int error_;
  std::string only_;
  int count_ = 0;
};

}  // namespace tarvik::testing

#endif  // TARVIK_MAC_ADAPTERS_TESTS_FAULTY_HOLDING_DISK_H_
