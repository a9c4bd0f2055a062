#ifndef TARVIK_MAC_ADAPTERS_RULES_YARA_RULES_H_
#define TARVIK_MAC_ADAPTERS_RULES_YARA_RULES_H_

// The rules engine beneath YaraMatcher and YaraTraits: rules compiled once by libyara, and a
// pool of scanners over them so that several threads can scan at once.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "TarvikCore/scan/rule_compiling.h"
#include "TarvikCore/scan/rule_matcher.h"
#include "base/mutex.h"

struct YR_RULES;
struct YR_RULE;
struct YR_SCAN_CONTEXT;  // the engine's scanners are scan contexts

namespace tarvik {

class YaraRules {
 public:
  // Each scan of one of this object's scanners ends with a failure after this many seconds.
  explicit YaraRules(int timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {}
  ~YaraRules();
  YaraRules(const YaraRules&) = delete;
  YaraRules& operator=(const YaraRules&) = delete;

  // Compiles rule text with include statements refused. Text that holds a NUL byte fails too,
  // rather than compiling as a shorter rule set. The failure carries the engine's message.
  static std::variant<std::shared_ptr<YaraRules>, RuleCompileFailure> compile(
      const std::string& text, int timeoutSeconds);

  // The number of compiled rules.
  std::int64_t count() const { return count_; }

  // One matching rule, valid only while the scan's callback runs.
  struct Matched {
    YR_SCAN_CONTEXT* context;
    YR_RULE* rule;
  };

  // Scans `bytes` with a scanner of the pool (or a new one when all are busy), calling
  // `onMatch` on this thread for each matching rule in the engine's order. False when no
  // scanner could be had or the scan failed or timed out; what `onMatch` saw then is to be
  // dropped. The scanner goes back to the end of the pool either way.
  // Where the bytes of a scan lie.
  enum class Bytes {
    // Perhaps in a file's pages: a file that shrinks under a mapping of it fails the scan
    // rather than the process, as the engine catches the fault of touching a page past the
    // file's end (which costs it five system calls a scan).
    mayBeMapped,
    // In this process's own memory: the scan is not guarded.
    held,
  };
  using OnMatch = std::function<void(const Matched&)>;
  bool scan(std::span<const std::uint8_t> bytes, const OnMatch& onMatch,
            Bytes where = Bytes::mayBeMapped) const;
  // Scans a file of `size` bytes given by some of its parts, which may be in its pages, as
  // `scan` does, the rules judging the file: its size is `size`, offsets are the file's
  // (RuleMatcher::matchFile).
  bool scanFile(std::span<const FilePart> parts, std::int64_t size, const OnMatch& onMatch) const;

  // The pool: the last scanner given back, or a new one (nothing when none can be made).
  YR_SCAN_CONTEXT* takeScanner() const;
  void giveBack(YR_SCAN_CONTEXT* scanner) const;
  // How many scanners are idle in the pool.
  std::size_t idleScanners() const;

  // The rule's identifier, invalid UTF-8 repaired; "rule" when it cannot be read.
  static std::string name(const YR_RULE& rule);
  // The rule's text metadata by identifier, a later entry replacing an earlier one; entries of
  // other types are left out.
  static std::map<std::string, std::string> textMetadata(const YR_RULE& rule);
  // The smallest offset at which any pattern of the matching rule matched; nothing when it
  // matched by its condition alone.
  static std::optional<std::int64_t> firstMatch(const Matched& matched);

 private:
  // Takes a scanner, points its matches at `onMatch`, runs `scanning` with it and gives it back;
  // whether `scanning` answered success.
  bool scanWith(const OnMatch& onMatch, Bytes where,
                const std::function<int(YR_SCAN_CONTEXT*)>& scanning) const;

  int timeoutSeconds_;
  YR_RULES* rules_ = nullptr;
  std::int64_t count_ = 0;
  mutable base::Mutex lock_;
  mutable std::vector<YR_SCAN_CONTEXT*> pool_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_RULES_YARA_RULES_H_
