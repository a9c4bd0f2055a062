#ifndef TARVIK_TARVIKCORE_SCAN_SCAN_REPORT_H_
#define TARVIK_TARVIKCORE_SCAN_SCAN_REPORT_H_

#include <cstdint>
#include <variant>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/scan/file_finding.h"
#include "TarvikCore/scan/scan_area.h"
#include "base/json.h"

namespace tarvik {

// The sum of one scan. `ScanReport{}` is the empty report: all counts 0, no findings, both
// flags false, no folders, no areas.
struct ScanReport {
  // The counts of one scan area.
  struct AreaCount {
    std::int64_t walked = 0;      // files of the area the walk saw
    std::int64_t toRead = 0;      // files of the area chosen for reading
    std::int64_t read = 0;        // files handled: read, unreadable or answered from the cache
    std::int64_t found = 0;       // findings that lie in this area and in no earlier one
    std::int64_t unopened = 0;    // folders of the area that could not be opened
    std::int64_t unreadable = 0;  // files of the area handled as unreadable

    // Whether some of the area could not be opened or read.
    bool partlyUnread() const { return unopened > 0 || unreadable > 0; }

    friend bool operator==(const AreaCount&, const AreaCount&) = default;
  };

  // What one area's row shows.
  class Place {
   public:
    struct Checked {
      std::int64_t files;
      friend bool operator==(const Checked&, const Checked&) = default;
    };
    struct Found {
      std::int64_t findings;
      friend bool operator==(const Found&, const Found&) = default;
    };
    struct Waiting {
      friend bool operator==(const Waiting&, const Waiting&) = default;
    };
    struct Stopped {
      friend bool operator==(const Stopped&, const Stopped&) = default;
    };
    // Done with nothing found in what could be read, but `folders` folders could not be opened
    // or `unreadable` files could not be read; `files` is the walked count.
    struct Unread {
      std::int64_t files;
      std::int64_t folders;
      std::int64_t unreadable;
      friend bool operator==(const Unread&, const Unread&) = default;
    };
    // The cases in this order; the index is the case's position.
    using Case = std::variant<Checked, Found, Waiting, Stopped, Unread>;

    static Place checked(std::int64_t files) { return Place(Checked{files}); }
    static Place found(std::int64_t findings) { return Place(Found{findings}); }
    static Place waiting() { return Place(Waiting{}); }
    static Place stopped() { return Place(Stopped{}); }
    static Place unread(std::int64_t files, std::int64_t folders, std::int64_t unreadable) {
      return Place(Unread{files, folders, unreadable});
    }
    bool isUnread() const { return std::holds_alternative<Unread>(value_); }

    const Case& value() const { return value_; }

    friend bool operator==(const Place&, const Place&) = default;

   private:
    explicit Place(Case value) : value_(value) {}
    Case value_;
  };

  std::int64_t checked = 0;                  // files the walk saw
  std::int64_t read = 0;                     // files read and matched
  std::int64_t unreadable = 0;               // files unreadable or whose match failed
  std::int64_t unchanged = 0;                // files answered from the scan cache
  std::int64_t archives = 0;                 // archive files seen (counted, not opened)
  std::vector<FileFinding> findings{};       // sorted by path
  bool stopped = false;                      // the stop token was set when the scan ended
  bool noRules = false;                      // no rules were available, so nothing was scanned
  std::vector<rimvale::ItemPath> folders{};  // what the scan was asked to cover, in order
  std::vector<AreaCount> areas{};  // one per scan area, in order; none for a plain folder list
  std::int64_t leftOut = 0;        // the application's own folders the walk passed over
  // Of `read`, the files an earlier scan had read (the scan cache held them), read again as
  // they changed; the others were read for the first time.
  std::int64_t reread = 0;

  // One place per entry of `areas`, given the scan's own areas in the scan's order. A stopped
  // report stopped at the first area whose read count is below its toRead or that walked no
  // file (a report with no such area reads as not stopped): that area shows `stopped`, the
  // later ones `waiting`. Every earlier area, and every area of a report that was not stopped,
  // shows `found` with the findings whose first holding area it is; with none, `unread` when
  // some of it could not be opened or read, else `checked` with its walked count.
  std::vector<Place> places(const std::vector<ScanArea>& scanAreas) const;
  // The areas some of which could not be opened or read.
  std::int64_t partlyUnreadAreas() const;

  friend bool operator==(const ScanReport&, const ScanReport&) = default;
};

}  // namespace tarvik

// JSON forms: keys equal to the field names, all required, except "leftOut", "reread" and an
// area's "unopened" and "unreadable", written only when not 0 and read as 0 when missing.
template <>
struct base::JsonCoding<tarvik::ScanReport::AreaCount> {
  static Json encode(const tarvik::ScanReport::AreaCount& count);
  static tarvik::ScanReport::AreaCount decode(const Json& json);
};

template <>
struct base::JsonCoding<tarvik::ScanReport> {
  static Json encode(const tarvik::ScanReport& report);
  static tarvik::ScanReport decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_SCAN_SCAN_REPORT_H_
