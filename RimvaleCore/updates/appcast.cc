/*
 * Reads an appcast feed into items and chooses the one to offer. parse runs the XML reader over
 * the bytes, and Delegate gathers one item at a time from its start, text and end events, keeping
 * the item only once its end tag arrives. best then filters the items through suits, which relies
 * on isPreRelease and the version order, and takes the newest that is left. The two halves share
 * no state, so best can be run again on the same items with other facts.
 */
#include "RimvaleCore/updates/appcast.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "CrandleKit/updates/update_pick.h"
#include "RimvaleCore/updates/version_order.h"
#include "base/date_reading.h"
#include "base/number_text.h"
#include "base/regex.h"
#include "base/text.h"
#include "base/xml_events.h"

namespace rimvale::Appcast {
namespace {

// The prefix that the published appcast format binds to its extension namespace. Names are
// matched by this prefix as written; the namespace's address is never looked at.
constexpr std::string_view kExtensionPrefix = "sparkle";

// extension("version") gives "sparkle:version", the full name as it stands in the feed.
std::string extension(std::string_view local) {
  return std::string(kExtensionPrefix) + ":" + std::string(local);
}

// The extension's names, made once.
struct Names {
  std::string version = extension("version");
  std::string shortVersion = extension("shortVersionString");
  std::string releaseNotesLink = extension("releaseNotesLink");
  std::string minimumSystem = extension("minimumSystemVersion");
  std::string maximumSystem = extension("maximumSystemVersion");
  std::string channel = extension("channel");
  std::string minimumAutoupdate = extension("minimumAutoupdateVersion");
  std::string hardware = extension("hardwareRequirements");
  std::string informational = extension("informationalUpdate");
  std::string deltas = extension("deltas");
  std::string edSignature = extension("edSignature");
};

// The names are built on the first call and shared from then on, so the parser's callbacks do not
// put strings together for every tag.
const Names& names() {
  static const Names shared;
  return shared;
}

// Items own their texts, so an attribute's view is copied and nothing in an item refers back to
// the reader's buffers.
std::optional<std::string> owned(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

// The reader state of one parse.
class Delegate final : public base::XmlEvents {
 public:
  std::vector<AppcastItem> items;

  void start(std::string_view name, const base::XmlAttributes& attributes) override {
    // Text is cleared at each start tag but not at an end tag, so an end tag sees what came since
    // the latest start tag. That is the full text for elements without children, which is the form
    // the fields are read from.
    text_.clear();
    const Names& n = names();
    if (name == "item") {
      cur_ = AppcastItem{};
    } else if (name == n.informational) {
      if (cur_) cur_->informational = true;
      // Set even outside an item; the matching end tag clears it again.
      inInformational_ = true;
    } else if (name == n.deltas) {
      // Enclosures inside the deltas element describe patches. Without this flag they would
      // overwrite the address, size and signature of the full archive.
      inDeltas_ = true;
    } else if (name == "enclosure" && cur_ && !inDeltas_) {
      applyEnclosure(attributes);
    }
  }

  // Appends, since the reader may deliver one element's text in several pieces.
  void text(std::string_view piece) override { text_ += piece; }

  void end(std::string_view name) override {
    std::string value = base::trimmingWhitespaceAndNewlines(text_);
    const Names& n = names();
    if (name == n.informational) {
      inInformational_ = false;
    } else if (name == n.deltas) {
      // The flags of both wrapper elements are cleared before the test that leaves early, or they
      // would stay set for the rest of the feed.
      inDeltas_ = false;
    } else if (inInformational_ || !cur_) {
      // Elements inside the informational one, such as a version it applies to, must not replace
      // the item's own fields. The test for a current item also guards every `cur_->` below, as a
      // `pubDate` may stand outside the items.
      return;
    } else if (name == "item") {
      if (!cur_->version.empty()) items.push_back(std::move(*cur_));
      cur_.reset();
    } else if (name == n.version) {
      // Version and short version can come from an element or from the enclosure's attributes;
      // whichever is read later wins.
      cur_->version = std::move(value);
    } else if (std::optional<std::string>* field = textField(name)) {
      *field = std::move(value);
    } else if (name == "pubDate") {
      cur_->date = base::parseFeedDate(value);
    }
  }

 private:
  void applyEnclosure(const base::XmlAttributes& attributes) {
    const Names& n = names();
    if (const auto version = attributes.find(n.version)) cur_->version = *version;
    if (const auto shortVersion = attributes.find(n.shortVersion))
      cur_->shortVersion = std::string(*shortVersion);
    const auto length = attributes.find("length");
    // Size, address and signature are replaced together, even by nothing, so a second enclosure
    // cannot be paired with the signature of the first. The two versions above are kept when the
    // attribute is missing, as an element may have given them.
    cur_->size = length ? base::strictDecimal(*length) : std::nullopt;
    cur_->url = owned(attributes.find("url"));
    cur_->edSignature = owned(attributes.find(n.edSignature));
  }

  // The optional text of the current item that an end tag of `name` fills, or null.
  std::optional<std::string>* textField(std::string_view name) {
    const Names& n = names();
    if (name == n.shortVersion) return &cur_->shortVersion;
    if (name == n.releaseNotesLink) return &cur_->notesURL;
    if (name == n.minimumSystem) return &cur_->minimumSystem;
    if (name == n.maximumSystem) return &cur_->maximumSystem;
    if (name == n.channel) return &cur_->channel;
    if (name == n.minimumAutoupdate) return &cur_->minimumAutoupdate;
    if (name == n.hardware) return &cur_->hardware;
    return nullptr;
  }

  std::optional<AppcastItem> cur_;
  std::string text_;
  bool inInformational_ = false;
  bool inDeltas_ = false;
};

// Whether `item` may be offered on a Mac with `facts`.
bool suits(const AppcastItem& item, const SystemFacts& facts, bool preReleasesAllowed) {
  // An empty channel counts as no channel.
  if (item.channel && !item.channel->empty()) return false;
  if (item.informational) return false;
  // Tests the version shown to people, so build "210" with short version "2.0b3" counts as a
  // pre-release.
  if (!preReleasesAllowed && isPreRelease(item.shown())) return false;
  // Both limits are inclusive: a minimum or maximum equal to the Mac's own macOS passes.
  if (item.minimumSystem && std::is_gt(Updates::order(*item.minimumSystem, facts.macOS)))
    return false;
  if (item.maximumSystem && std::is_lt(Updates::order(*item.maximumSystem, facts.macOS)))
    return false;
  return facts.arm || item.hardware.value_or("").find("arm64") == std::string::npos;
}

}  // namespace

std::variant<std::vector<AppcastItem>, Failure> parse(const base::Bytes& feed) {
  Delegate delegate;
  // On failure the items read so far go away with the delegate, so a cut-off feed never yields a
  // partial list.
  if (!base::readXmlEvents(feed, delegate)) return Failure::malformed;
  return std::move(delegate.items);
}

bool isPreRelease(std::string_view version) {
  // Every marker of the pattern holds a letter; an ASCII text without one (the usual "1.49")
  // cannot match, and skipping the search keeps choosing among long feeds cheap.
  if (base::isAscii(version) && std::none_of(version.begin(), version.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c));
      }))
    return false;
  // Compiled once, on first use. "2.0b3" matches through "0b3", while "2.0b" does not, as a digit
  // must follow the letter; the word boundaries keep "device" from matching as "dev".
  static const base::Regex pattern(
      "(?i)(alpha|beta|preview|\\bdev\\b|[-.\\s]rc|^rc|rc\\d|\\d[ab]\\d)");
  return pattern.firstMatch(version).has_value();
}

std::optional<AppcastItem> best(const std::vector<AppcastItem>& items, const SystemFacts& facts,
                                const std::optional<std::string>& installed) {
  // With no installed version known, pre-releases are left out.
  const bool preReleasesAllowed = installed && isPreRelease(*installed);
  const AppcastItem* chosen = crandle::newestOf(
      items, [&](const AppcastItem& item) { return suits(item, facts, preReleasesAllowed); },
      [](const AppcastItem& item) -> std::string_view { return item.version; }, Updates::order);
  if (chosen == nullptr) return std::nullopt;
  // Returned as a copy, so the result does not depend on `items` staying alive.
  return *chosen;
}

}  // namespace rimvale::Appcast
