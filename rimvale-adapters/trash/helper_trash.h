#ifndef TARVIK_RIMVALE_ADAPTERS_TRASH_HELPER_TRASH_H_
#define TARVIK_RIMVALE_ADAPTERS_TRASH_HELPER_TRASH_H_

// The Trash for items that need root: each item becomes one or two requests to the removal
// tool's root helper, sent through `send`. An installer receipt is forgotten (nothing moves); a
// launch daemon's property list has its job stopped first; every other item is trashed by the
// helper into the caller's own Trash, with the facts of the node the plan saw, so the helper
// refuses an item that changed. Nothing is kept between calls; any thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/removal/helper_reply.h"
#include "RimvaleCore/removal/helper_request.h"
#include "RimvaleCore/removal/trash.h"

namespace rimvale {

class HelperTrash final : public Trash {
 public:
  // Why an item did not go: the helper or this Trash refused it (the text says why), or an
  // item was to be put back, which only the Finder can do for what the helper moved.
  struct Failure {
    enum class Kind { refused, putBackInFinder };
    Kind kind;
    std::string text = {};
    friend bool operator==(const Failure&, const Failure&) = default;
  };

  using BundleIDOf = std::function<std::optional<std::string>(const ItemPath&)>;
  using PlannedOf = std::function<std::optional<Node>(const ItemPath&)>;
  using Send = std::function<HelperReply(const HelperRequest&)>;

  // `fs` reads launch daemons' property lists; `receipts` is the folder of installer receipts.
  HelperTrash(ItemPath receipts, BundleIDOf bundleID, PlannedOf planned, Send send,
              std::shared_ptr<const FileSystem> fs);

  // The item's new place (a receipt's own path, as nothing moves), or why it did not go:
  // "no app" without a bundle identifier; for a receipt, "not a receipt" for a name that does
  // not end in ".plist" (nothing is sent), else the helper's refusal; "not in the plan"
  // without a planned node; "could not stop LABEL: DETAIL" when the helper did not stop a
  // launch daemon's job (then nothing is trashed); the helper's refusal; "" when the helper
  // answered without a place.
  std::variant<ItemPath, Failure> move(const ItemPath& path) const;

  // Always true: the helper answers for every volume.
  bool hasTrash(const ItemPath& path) const override;
  // `move`, a failure given as fileWriteUnknown with its text.
  TrashResult trash(const ItemPath& path) override;
  // Always `putBackInFinder`, given as featureUnsupported; nothing is sent.
  RestoreResult restore(const ItemPath& trashed, const ItemPath& original) override;

 private:
  std::variant<ItemPath, Failure> forget(const ItemPath& receipt, const std::string& id) const;
  std::optional<Failure> stopJob(const ItemPath& path, const std::string& id) const;

  ItemPath receipts_;
  BundleIDOf bundleID_;
  PlannedOf planned_;
  Send send_;
  std::shared_ptr<const FileSystem> fs_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_TRASH_HELPER_TRASH_H_
