/*
 * Works out the full paths that installer receipts list and gives a receipt its hash and JSON
 * form. A request for the lists takes the lock; the first one resolves each receipt's files
 * against its prefix and stores a set and a depth-sorted vector for each, and later ones return
 * what was stored.
 */
#include "RimvaleCore/leftovers/receipts.h"

#include <algorithm>

#include "base/hash.h"

namespace rimvale {
namespace {

ReceiptLists::List listOf(const Receipt& receipt) {
  ReceiptLists::List list;
  list.shallowFirst = receipt.listed();
  list.set.insert(list.shallowFirst.begin(), list.shallowFirst.end());
  // The sort is stable, so paths of equal depth stay in receipt order, while a folder comes before
  // what lies in it: "/a/b/c", "/a/x", "/a" becomes "/a", "/a/x", "/a/b/c".
  std::stable_sort(list.shallowFirst.begin(), list.shallowFirst.end(),
                   [](const ItemPath& a, const ItemPath& b) { return a.depth() < b.depth(); });
  return list;
}

}  // namespace

std::vector<ItemPath> Receipt::listed() const {
  std::vector<ItemPath> paths;
  paths.reserve(files.size());
  for (const std::string& file : files) paths.push_back(prefix.appending(file).resolvingDots());
  return paths;
}

ReceiptLists::ReceiptLists(std::vector<Receipt> receipts, std::function<void()> building)
    : receipts_(std::move(receipts)), building_(std::move(building)) {}

const ReceiptLists::Built& ReceiptLists::lists() const {
  // The lock is held through the whole build, so `building_` must not call lists() on this object.
  // The returned reference stays valid after the lock is released because `built_` is not assigned
  // again once set.
  const base::MutexLock guard(lock_);
  if (!built_) {
    if (building_) building_();
    // Filled as a local first, so an exception part-way leaves `built_` empty and the next call
    // builds again.
    Built built;
    built.reserve(receipts_.size());
    for (const Receipt& receipt : receipts_) built.emplace_back(receipt, listOf(receipt));
    built_ = std::move(built);
  }
  return *built_;
}

}  // namespace rimvale

std::size_t std::hash<rimvale::Receipt>::operator()(const rimvale::Receipt& receipt) const {
  std::size_t seed = base::hashAll(receipt.id, receipt.version, receipt.prefix);
  // The file count and the presence of `path` are mixed in too, so files {"a"} with path "b" feeds
  // the hash differently from files {"a", "b"} without one.
  base::hashCombine(seed, receipt.files.size());
  for (const auto& file : receipt.files) base::hashCombine(seed, file);
  base::hashCombine(seed, receipt.path.has_value());
  if (receipt.path) base::hashCombine(seed, *receipt.path);
  return seed;
}

base::Json base::JsonCoding<rimvale::Receipt>::encode(const rimvale::Receipt& receipt) {
  return JsonObjectWriter()
      .field("id", receipt.id)
      .field("version", receipt.version)
      .field("prefix", receipt.prefix)
      .field("files", receipt.files)
      .field("path", receipt.path)
      .take();
}

rimvale::Receipt base::JsonCoding<rimvale::Receipt>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return rimvale::Receipt{.id = reader.required<std::string>("id"),
                          .version = reader.required<std::string>("version"),
                          .prefix = reader.required<rimvale::ItemPath>("prefix"),
                          .files = reader.required<std::vector<std::string>>("files"),
                          .path = reader.optional<rimvale::ItemPath>("path")};
}
