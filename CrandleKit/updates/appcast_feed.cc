/*
 * Turns the XML events of a feed into appcast entries in a single pass. `FeedReader` keeps the
 * path of open elements and the namespace prefixes in step: each start adds a level to both and
 * each end removes it. An item is gathered in `item_` and joins the entries at its end tag if its
 * enclosure was complete. A fault in the document discards the whole result, whereas a fault in an
 * item costs that item or one of its fields.
 */
#include "CrandleKit/updates/appcast_feed.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CrandleKit/config/url_text.h"
#include "base/date_reading.h"
#include "base/number_text.h"
#include "base/text.h"
#include "base/url.h"
#include "base/xml_events.h"

namespace crandle {
namespace {

std::optional<ReleaseDay> dayOf(std::string_view text) {
  const std::optional<base::Date> date = base::parseFeedDate(text);
  if (!date) return std::nullopt;
  return ReleaseDay::of(*date);
}

// The namespace prefixes declared on the open elements: each prefix's bindings, innermost
// last, and the prefixes each open element declared, so that a look-up costs the same however
// many prefixes a feed declares.
class PrefixScopes {
 public:
  // Adds one scope per element, even an empty one, because `close` removes one per element. A
  // plain "xmlns" is passed over: a default namespace does not apply to attributes.
  void open(const base::XmlAttributes& attributes) {
    std::vector<std::string> declared;
    for (const auto& [name, value] : attributes.all()) {
      if (!name.starts_with("xmlns:")) continue;
      std::string prefix(name.substr(6));
      bindings_[prefix].emplace_back(value);
      declared.push_back(std::move(prefix));
    }
    scopes_.push_back(std::move(declared));
  }
  // Takes back what the matching `open` added, so an outer binding of the same prefix counts
  // again. Empty lists are erased, which lets `names` call `back()` on whatever it finds.
  void close() {
    for (const std::string& prefix : scopes_.back()) {
      auto binding = bindings_.find(prefix);
      binding->second.pop_back();
      if (binding->second.empty()) bindings_.erase(binding);
    }
    scopes_.pop_back();
  }

  // Whether the attribute `name` is `local` in the namespace `uri`.
  bool names(std::string_view name, std::string_view uri, std::string_view local) const {
    // "u:version" splits into the prefix "u" and the local name "version"; a name without a colon
    // does not match.
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos || name.substr(colon + 1) != local) return false;
    const auto binding = bindings_.find(std::string(name.substr(0, colon)));
    return binding != bindings_.end() && binding->second.back() == uri;
  }

 private:
  std::unordered_map<std::string, std::vector<std::string>> bindings_;
  std::vector<std::vector<std::string>> scopes_;
};

// One item as it is read; `complete` once its enclosure held everything an entry needs.
struct ItemReading {
  AppcastEntry entry;
  // Set even when the enclosure is refused, so a later one in the same item is not tried.
  bool sawEnclosure = false;
  bool complete = false;
};

class FeedReader final : public base::XmlEvents {
 public:
  void start(std::string_view name, const base::XmlAttributes& attributes) override {
    // Comes before the enclosure is read, so that prefixes declared on the enclosure itself are
    // known.
    scopes_.open(attributes);
    path_.emplace_back(name);
    // Text is dropped at each tag, so an end tag sees what came after the last tag before it.
    text_.clear();
    if (path_.size() == 1) sawRss_ = name == "rss";
    if (inPath({"rss", "channel", "item"})) item_.emplace();
    if (item_ && inPath({"rss", "channel", "item", "enclosure"}) && !item_->sawEnclosure) {
      item_->sawEnclosure = true;
      readEnclosure(attributes);
    }
  }

  void text(std::string_view piece) override { text_ += piece; }

  void end(std::string_view /*name*/) override {
    // The path still ends in the closing element here; it is shortened after these tests. A
    // repeated pubDate replaces the day, even with nothing, while a repeated link counts if it is
    // https.
    if (item_ && inPath({"rss", "channel", "item", "pubDate"})) {
      item_->entry.day = dayOf(base::trimmingWhitespaceAndNewlines(text_));
    } else if (item_ && inPath({"rss", "channel", "item", "link"})) {
      const std::string link(base::trimmingWhitespaceAndNewlines(text_));
      if (isHttpsURL(link)) item_->entry.releasePage = link;
    } else if (item_ && inPath({"rss", "channel", "item"})) {
      if (item_->complete) entries_.push_back(std::move(item_->entry));
      item_.reset();
    }
    path_.pop_back();
    scopes_.close();
    text_.clear();
  }

  bool sawRss() const { return sawRss_; }
  // Moves the entries out, so it is meant for one call after reading.
  std::vector<AppcastEntry> take() { return std::move(entries_); }

 private:
  bool inPath(std::initializer_list<std::string_view> names) const {
    // Lengths are compared too, so an "item" nested deeper in the document does not match.
    return std::equal(path_.begin(), path_.end(), names.begin(), names.end());
  }

  std::optional<std::string_view> updateAttribute(const base::XmlAttributes& attributes,
                                                  std::string_view local) const {
    for (const auto& [name, value] : attributes.all()) {
      if (scopes_.names(name, kUpdateNamespace, local)) return value;
    }
    return std::nullopt;
  }

  void readEnclosure(const base::XmlAttributes& attributes) {
    const auto url = attributes.find("url");
    const auto length = attributes.find("length");
    const std::optional<std::int64_t> bytes = length ? base::strictDecimal(*length) : std::nullopt;
    const auto version = updateAttribute(attributes, "version");
    const auto shown = updateAttribute(attributes, "displayVersion");
    const auto signature = updateAttribute(attributes, "signature");
    // All tests come before the first write, so a refused enclosure leaves the entry as it was.
    if (!url || !isHttpsURL(*url) || !bytes || *bytes < 1 || !version || version->empty() ||
        !signature || signature->empty())
      return;
    AppcastEntry& entry = item_->entry;
    entry.version = std::string(*version);
    // An empty displayVersion counts as missing.
    entry.displayVersion = std::string(shown && !shown->empty() ? *shown : *version);
    entry.download = std::string(*url);
    entry.length = bytes;
    entry.signature = std::string(*signature);
    item_->complete = true;
  }

  PrefixScopes scopes_;
  std::vector<std::string> path_;
  std::string text_;
  std::optional<ItemReading> item_;
  std::vector<AppcastEntry> entries_;
  bool sawRss_ = false;
};

}  // namespace

bool isHttpsURL(std::string_view text) {
  if (!isURLText(text)) return false;
  const std::optional<base::Url> url = base::Url::parse(text);
  return url && url->scheme() == "https" && url->host().has_value();
}

std::optional<std::vector<AppcastEntry>> readAppcast(const base::Bytes& feed) {
  FeedReader reader;
  // Entries gathered before a reading error are discarded with the reader.
  if (!base::readXmlEvents(feed, reader, {.refuseDocumentType = true}) || !reader.sawRss())
    return std::nullopt;
  return reader.take();
}

}  // namespace crandle
