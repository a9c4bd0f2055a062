#ifndef TARVIK_TARVIKCORE_SCAN_FILE_SCAN_H_
#define TARVIK_TARVIKCORE_SCAN_FILE_SCAN_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/node.h"
#include "TarvikCore/scan/change_journal.h"
#include "TarvikCore/scan/file_finding.h"
#include "TarvikCore/scan/file_reading.h"
#include "TarvikCore/scan/read_budget.h"
#include "TarvikCore/scan/rule_matcher.h"
#include "TarvikCore/scan/scan_cache.h"
#include "TarvikCore/scan/scan_progress.h"
#include "TarvikCore/scan/scan_report.h"
#include "TarvikCore/scan/scan_stop.h"
#include "TarvikCore/scan/walk_bounds.h"
#include "TarvikCore/scan/walk_cache.h"
#include "base/bytes.h"
#include "base/mutex.h"

namespace tarvik {

// The engine of every file scan: it walks folders within the walk bounds, picks the files that
// can carry code, answers unchanged files from the scan cache without opening them, reads the
// rest (a file above `largeLimit` only in its first and last half-limit), matches what it read
// with the rules and sums it all up in one `ScanReport`.
//
// Files are reached only through `fs` (nodes and listings) and `reader` (bytes, stamps, volumes,
// real paths), rules only through `matcher`, history only through `journal`. The cache, the walk
// cache and the journal are optional (an empty pointer is none) and may be shared with other
// scans running at once.
//
// Both `run` operations block the caller: the walk runs on the calling thread, then `workers`
// threads read and match, each taking the next file in turn, and all are joined before `run`
// returns. Parts above kMapFrom bytes are matched in a mapping of the file where the reader maps
// files: they hold the file's pages, which stay the page cache's, not the scan's memory. Other
// reads above kSmallRead bytes share a budget of kReadBudget bytes across the workers (a worker
// frees its buffer after each), so a scan holds at most about workers × kSmallRead + kReadBudget
// bytes of file contents in its own memory. The progress closure is called on the
// calling thread before the workers start and on the workers while they run, possibly two at once,
// never under a lock of the scan.
class FileScan {
 public:
  // What a walk gives: the files chosen for reading, in walk order, and the files it saw.
  struct Walked {
    std::vector<rimvale::Node> toRead;
    std::int64_t walked = 0;
  };

  // The files handed to the workers and what became of them; one per run, shared by its
  // workers, every field guarded by the one lock.
  class State {
   public:
    struct Counts {
      std::int64_t read = 0;       // read and matched
      std::int64_t failed = 0;     // unreadable, or the match gave no answer
      std::int64_t unchanged = 0;  // answered from the scan cache
      std::int64_t reread = 0;     // of `read`, those the scan cache held from an earlier read
    };
    enum class Outcome { read, reread, failed, unchanged };

    // The index of the next file to handle, from 0, or nothing once all `count` are out.
    std::optional<std::int64_t> next(std::int64_t count);
    // One handled file, with its finding when it matched.
    void record(Outcome outcome, std::optional<FileFinding> finding);

    Counts counts() const;
    // The findings so far, sorted by path (canonically equivalent paths as equal), emptying the
    // state's list.
    std::vector<FileFinding> takeSortedFindings();

   private:
    mutable base::Mutex lock_;
    std::int64_t at_ TARVIK_GUARDED_BY(lock_) = 0;
    Counts counts_ TARVIK_GUARDED_BY(lock_);
    std::vector<FileFinding> findings_ TARVIK_GUARDED_BY(lock_);
  };

  using AreaProgress = std::function<void(const ScanProgress&)>;
  using ListProgress = std::function<void(std::int64_t index, std::int64_t count)>;

  // What became of one handled file.
  enum class Handled { clean, matched, unreadable };
  using HandledFile = std::function<void(std::int64_t index, Handled handled)>;

  // The counts per scan area of one run of the areas form, and the sending of progress: at most
  // once per 100 handled files and whenever an area has handled all it has to read. One per run,
  // every field guarded by the one lock; `report` is called outside it.
  class AreaTally {
   public:
    // The areas' files form one run each in the list of files to read, in area order;
    // `unopened` holds the folders of each that the walk could not open.
    AreaTally(std::vector<std::int64_t> toRead, std::vector<std::int64_t> walked,
              std::vector<std::int64_t> unopened, AreaProgress report);

    // One handled file, at `index` of the list of files to read; sends progress when due.
    void handled(std::int64_t index, Handled handled);
    // The progress as it stands: not walking, the first area not yet done.
    ScanProgress current() const;
    // Files handled per area, and of those the unreadable ones.
    std::vector<std::int64_t> readIn() const;
    std::vector<std::int64_t> unreadIn() const;

   private:
    std::size_t areaOf(std::int64_t index) const;
    ScanProgress currentLocked() const TARVIK_REQUIRES(lock_);

    mutable base::Mutex lock_;
    std::vector<std::int64_t> readIn_ TARVIK_GUARDED_BY(lock_);
    std::vector<std::int64_t> foundIn_ TARVIK_GUARDED_BY(lock_);
    std::vector<std::int64_t> unreadIn_ TARVIK_GUARDED_BY(lock_);
    const std::vector<std::int64_t> toRead_;
    const std::vector<std::int64_t> walked_;
    const std::vector<std::int64_t> unopened_;
    std::vector<std::int64_t> starts_;  // the index of each area's first file
    const AreaProgress report_;
    std::int64_t sinceSent_ TARVIK_GUARDED_BY(lock_) = 0;
  };

  // Parts above this many bytes are matched in the file's own pages where the reader maps
  // files, neither copied nor held in a buffer.
  static constexpr std::int64_t kMapFrom = 256 * 1024;
  // Reads up to this many bytes go through a worker's own buffer, which it keeps.
  static constexpr std::int64_t kSmallRead = 4 * 1024 * 1024;
  // The bytes of larger reads that a scan's workers may hold at once.
  static constexpr std::int64_t kReadBudget = 128 * 1024 * 1024;

  // Progress is sent after this many handled files at most.
  static constexpr std::int64_t kTallyEvery = 100;
  // The folder-list form tells its progress at every file whose index is a multiple of this.
  static constexpr std::int64_t kListEvery = 500;

  // `workers` below 2 becomes 1.
  FileScan(std::shared_ptr<const rimvale::FileSystem> fs, std::shared_ptr<const FileReading> reader,
           std::shared_ptr<const RuleMatcher> matcher, std::shared_ptr<ScanCache> cache,
           std::int64_t packVersion, std::int64_t largeLimit, std::int64_t workers,
           WalkBounds bounds, std::shared_ptr<WalkCache> walkCache,
           std::shared_ptr<ChangeJournal> journal);

  std::int64_t workers() const { return workers_; }
  std::int64_t largeLimit() const { return largeLimit_; }

  // Whether a file is worth reading, judged by its node alone (no file is opened to choose):
  // always when any execute bit is set, whatever its name; else never with an extension of
  // `neverRead()`; else when its extension is in `alwaysRead()`, or it has no extension and at
  // most 1 MiB.
  static bool carriesCode(const rimvale::Node& node);
  // Whether a file counts as an archive (counted, never opened): the text after the last dot,
  // which is not the first character, is an extension of `archiveExtensions()`.
  static bool isArchive(std::string_view name);
  // The extension `carriesCode` judges by, lower-cased: the last non-empty piece between dots
  // when a dot follows the first character; else empty.
  static std::string extension(std::string_view name);

  static const std::unordered_set<std::string>& neverRead();          // 64 extensions
  static const std::unordered_set<std::string>& alwaysRead();         // 33 extensions
  static const std::unordered_set<std::string>& archiveExtensions();  // 6, all in neverRead

  // Walks `folders` (folders or files, in order) and gives the files to read and the files
  // seen. A stop ends it at the next folder, with what it gathered.
  Walked files(const std::vector<rimvale::ItemPath>& folders, const ScanStop* stop) const;

  // Scans a plain list of folders or files: those of `walked` without walking when it is given
  // (the report's archives are then 0; its files are stamped afresh, since the list may be
  // old), else what a walk of `folders` chooses, each file stamped by the walk's look at it
  // where that told its stamp (`FileReading::stampOf`). `progress`, when
  // given, hears (index, count) after each file whose index is a multiple of 500 and (count,
  // count) once at the end, also after a stop. The report has no areas.
  ScanReport run(const std::vector<rimvale::ItemPath>& folders, std::optional<Walked> walked,
                 ScanStop& stop, const ListProgress& progress) const;

  // Scans one folder list per scan area, in area order, and keeps a count per area. `progress`
  // first hears that the walk runs, then how far each area has come; once more at the end
  // unless the scan was stopped.
  ScanReport run(const std::vector<std::vector<rimvale::ItemPath>>& areas, ScanStop& stop,
                 const AreaProgress& progress) const;

 private:
  // The files seen and chosen for reading below one root, and the folders there (the root
  // included) that could not be opened.
  struct RootCount {
    std::int64_t walked = 0;
    std::int64_t toRead = 0;
    std::int64_t unopened = 0;
  };
  struct Walk {
    Walked files;
    std::vector<RootCount> roots;  // one per root given, in order
    std::int64_t archives = 0;
    std::int64_t leftOut = 0;   // own folders (`WalkBounds::own`) passed over
    std::int64_t unopened = 0;  // folders that could not be opened (`FileReading::couldNotOpen`)
  };
  class Walker;

  // The walk with what `run` needs of it besides the files.
  Walk walk(const std::vector<rimvale::ItemPath>& roots, const ScanStop* stop) const;

  // Runs the workers over `files` until all are handled or `stop` is stopped; `handled` hears
  // each file's index and what became of it.
  void readAll(const std::vector<rimvale::Node>& files, const ScanStop& stop, State& state,
               const HandledFile& handled) const;
  // One worker's loop.
  void work(const std::vector<rimvale::Node>& files, const ScanStop& stop, State& state,
            ReadBudget& budget, const HandledFile& handled) const;
  // Handles one file, read through the worker's `buffer`.
  Handled handle(const rimvale::Node& node, State& state, ReadBudget& budget,
                 base::Bytes& buffer) const;
  using Span = std::span<const std::uint8_t>;
  // One part of a file, the head or the tail of at most `count` bytes: its bytes, valid until
  // the file is matched; nothing when it could not be had.
  using PartSource = std::function<std::optional<Span>(bool tail, std::int64_t count)>;

  // matchParts over the file's mapped parts when they are above kMapFrom and the reader maps
  // them, else over reads into `buffer` (and a buffer of its own for a tail): reads above
  // kSmallRead with a share of `budget` and their buffers freed after.
  std::optional<std::vector<RuleHit>> readAndMatch(const rimvale::Node& node, ReadBudget& budget,
                                                   base::Bytes& buffer) const;
  // matchParts over mappings of the file's parts; `unmapped` tells that the reader did not map
  // one, and the answer is then of no use.
  std::optional<std::vector<RuleHit>> matchMapped(const rimvale::Node& node, bool& unmapped) const;
  // The hits of the file: the whole of it, or a file above `largeLimit` as its head and tail
  // matched together as parts of one file of the walk's size; nothing when a part could not be
  // had or the match failed. `held`: the parts are in this process's own memory, not a file's
  // pages.
  std::optional<std::vector<RuleHit>> matchParts(const rimvale::Node& node, const PartSource& part,
                                                 bool held) const;

  std::shared_ptr<const rimvale::FileSystem> fs_;
  std::shared_ptr<const FileReading> reader_;
  std::shared_ptr<const RuleMatcher> matcher_;
  std::shared_ptr<ScanCache> cache_;
  std::int64_t packVersion_;
  std::int64_t largeLimit_;
  std::int64_t workers_;
  WalkBounds bounds_;
  std::shared_ptr<WalkCache> walkCache_;
  std::shared_ptr<ChangeJournal> journal_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_FILE_SCAN_H_
