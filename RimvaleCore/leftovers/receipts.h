#ifndef TARVIK_RIMVALECORE_LEFTOVERS_RECEIPTS_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_RECEIPTS_H_

// Installer receipts: the record macOS keeps of an installed package, and the path lists of a
// set of receipts that every copy of a matcher shares, built once.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "base/json.h"
#include "base/mutex.h"

namespace rimvale {

struct Receipt {
  std::string id;                     // the package identifier
  std::string version;                // the package version
  ItemPath prefix;                    // the folder the package was installed into
  std::vector<std::string> files;     // installed paths relative to `prefix`, folders too
  std::optional<ItemPath> path = {};  // the receipt's own record file

  // Each entry of `files` in order, appended to `prefix` with "." and ".." applied.
  std::vector<ItemPath> listed() const;

  friend bool operator==(const Receipt&, const Receipt&) = default;
};

// The listed paths of receipts, worked out once on first request and then kept. One object is
// shared by every copy of a matcher, and may be asked from several walks at once.
class ReceiptLists {
 public:
  // The listed paths of one receipt.
  struct List {
    std::unordered_set<ItemPath> set;    // every listed path
    std::vector<ItemPath> shallowFirst;  // the same, fewest components first, else as listed

    friend bool operator==(const List&, const List&) = default;
  };
  using Built = std::vector<std::pair<Receipt, List>>;

  // `building`, when given, is called as the lists are worked out (a hook for tests).
  explicit ReceiptLists(std::vector<Receipt> receipts, std::function<void()> building = {});
  ReceiptLists(const ReceiptLists&) = delete;
  ReceiptLists& operator=(const ReceiptLists&) = delete;

  const std::vector<Receipt>& receipts() const { return receipts_; }
  // Each receipt with its lists, in order; built on the first call, which later callers wait
  // for.
  const Built& lists() const;

 private:
  const std::vector<Receipt> receipts_;
  const std::function<void()> building_;
  mutable base::Mutex lock_;
  mutable std::optional<Built> built_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace rimvale

template <>
struct std::hash<rimvale::Receipt> {
  std::size_t operator()(const rimvale::Receipt& receipt) const;
};

// JSON form: "id", "version", "prefix", "files" and, when present, "path"; only "path" may be
// missing on reading.
template <>
struct base::JsonCoding<rimvale::Receipt> {
  static Json encode(const rimvale::Receipt& receipt);
  static rimvale::Receipt decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_RECEIPTS_H_
