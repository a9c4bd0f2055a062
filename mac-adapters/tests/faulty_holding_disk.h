#ifndef TARVIK_MAC_ADAPTERS_TESTS_FAULTY_HOLDING_DISK_H_
#define TARVIK_MAC_ADAPTERS_TESTS_FAULTY_HOLDING_DISK_H_

// A HoldingDisk that wraps another and counts its operations (only those named `only`, such as
// "move", when it is given). At operation `at` (counted from 1) it fails that operation with
// `error`, or ends the process (_exit) just before or just after it, or inside it: a file write
// ends with its temporary file half written, as a kill between its steps leaves it, and a move
// with the entry under both names, as a move where the disk cannot rename without replacing
// leaves it (any other operation ends just after). With `at` 0 it only counts.

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "mac-adapters/holding/holding_disk.h"
#include "platform/entry_writes.h"

namespace tarvik::testing {

class FaultyHoldingDisk final : public HoldingDisk {
 public:
  enum class Fault { fail, exitBefore, exitAfter, exitInside };

  FaultyHoldingDisk(std::shared_ptr<HoldingDisk> inner, int at, Fault fault, int error = EIO,
                    std::string only = {})
      : inner_(std::move(inner)), at_(at), fault_(fault), error_(error), only_(std::move(only)) {}

  int count() const { return count_; }

  Folder openWithoutLinks(const rimvale::ItemPath& path, std::optional<mode_t> make) override {
    return run("openWithoutLinks", Folder(), [&] { return inner_->openWithoutLinks(path, make); });
  }
  std::optional<Place> placeOf(const rimvale::ItemPath& path, std::optional<mode_t> make) override {
    return run("placeOf", std::optional<Place>(), [&] { return inner_->placeOf(path, make); });
  }
  Folder openIn(const Folder& in, const std::string& name, std::optional<mode_t> make) override {
    return run("openIn", Folder(), [&] { return inner_->openIn(in, name, make); });
  }
  std::optional<platform::FileStatus> status(const Place& entry) override {
    return run("status", std::optional<platform::FileStatus>(),
               [&] { return inner_->status(entry); });
  }
  base::ErrnoCode move(const Place& from, const Place& to) override {
    return run("move", error_, [&] {
      if (fault_ == Fault::exitInside && count_ == at_) leaveWithBothNames(from, to);
      return inner_->move(from, to);
    });
  }
  std::optional<std::string> digest(const Place& entry,
                                    std::optional<std::uint64_t> inode) override {
    return run("digest", std::optional<std::string>(),
               [&] { return inner_->digest(entry, inode); });
  }
  std::map<std::string, base::Bytes> attributes(const Place& entry,
                                                std::optional<std::uint64_t> inode) override {
    return run("attributes", std::map<std::string, base::Bytes>(),
               [&] { return inner_->attributes(entry, inode); });
  }
  base::ErrnoCode setAttribute(const Place& entry, const std::string& name,
                               const base::Bytes& value) override {
    return run("setAttribute", error_, [&] { return inner_->setAttribute(entry, name, value); });
  }
  base::ErrnoCode setMode(const Place& entry, mode_t mode) override {
    return run("setMode", error_, [&] { return inner_->setMode(entry, mode); });
  }
  base::ErrnoCode writeFile(const Place& entry, const std::string& bytes) override {
    return run("writeFile", error_, [&] {
      if (fault_ == Fault::exitInside && count_ == at_) leaveHalfWritten(entry, bytes);
      return inner_->writeFile(entry, bytes);
    });
  }
  std::optional<base::Bytes> readFile(const Place& entry, std::size_t limit) override {
    return run("readFile", std::optional<base::Bytes>(),
               [&] { return inner_->readFile(entry, limit); });
  }
  std::optional<std::string> linkText(const Place& entry) override {
    return run("linkText", std::optional<std::string>(), [&] { return inner_->linkText(entry); });
  }
  std::optional<std::vector<std::string>> names(const Folder& folder) override {
    return run("names", std::optional<std::vector<std::string>>(),
               [&] { return inner_->names(folder); });
  }
  base::ErrnoCode removeFile(const Place& entry) override {
    return run("removeFile", error_, [&] { return inner_->removeFile(entry); });
  }
  base::ErrnoCode removeTree(const Place& entry) override {
    return run("removeTree", error_, [&] { return inner_->removeTree(entry); });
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
      case Fault::exitInside:
        break;
    }
    Result result = operation();
    ::_exit(0);
    return result;
  }

  // Ends the process with the first half of `bytes` in the temporary file that an atomic write
  // of `entry` makes.
  [[noreturn]] static void leaveHalfWritten(const Place& entry, const std::string& bytes) {
    const auto slot = platform::slotIn(entry.folder->get(), "." + entry.name + ".0badf00d.tmp");
    const platform::UniqueFd file =
        slot ? platform::createFileAt(*slot, 0600) : platform::UniqueFd();
    // The process ends however much of it was written.
    if (file && ::write(file.get(), bytes.data(), bytes.size() / 2) < 0) ::_exit(0);
    ::_exit(0);
  }

  // Ends the process with the entry `from` linked at `to` too.
  [[noreturn]] static void leaveWithBothNames(const Place& from, const Place& to) {
    if (from.folder && to.folder)
      ::linkat(from.folder->get(), from.name.c_str(), to.folder->get(), to.name.c_str(), 0);
    ::_exit(0);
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
