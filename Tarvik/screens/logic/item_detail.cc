/*
 * Decides what the detail of one startup entry shows: its facts, trust buttons, hand-off and
 * explanation cards. Two levels steer it: `worked.level` is the one the trust buttons test, while
 * the hand-off and the cards go by `verdict.level`. The comparisons with `unusual` depend on the
 * order in which Level ranks its values. The list is optional, and what needs it is left out when
 * it is null.
 */
#include "Tarvik/screens/logic/item_detail.h"

#include "RimvaleCore/removal/way_in.h"
#include "Tarvik/model/date_texts.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "Tarvik/screens/logic/startup_screen.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

constexpr double kDay = 86'400;

// Keeps a missing date missing, so the Words calls receive no date instead of the text of a
// made-up one.
std::optional<std::string> dateOf(const std::optional<base::Date>& date) {
  if (!date) return std::nullopt;
  return dateAndTimeText(*date);
}

}  // namespace

std::vector<Fact> factRows(const StartupEntry& entry, const StartupList* list) {
  const StartupItem& item = entry.item;
  std::vector<Fact> facts;
  if (item.program) facts.push_back({Words::runs(), shownText(item.program->string()), true});
  if (item.kind != StartupItem::Kind::cron) {
    facts.push_back({Words::settingsFile(), shownText(item.path.string()), true});
  }
  if (knownDate(item.added)) facts.push_back({Words::added(), dateAndTimeText(item.added)});
  if (list != nullptr) {
    const base::Date since = list->since(entry);
    // The limit itself does not count: 86,400 seconds after `added` gives no row, 86,401 does. The
    // test also runs when the added row was left out for an unknown date.
    if (since.secondsSince(item.added) > kDay) {
      facts.push_back({Words::firstSeen(), dateAndTimeText(since)});
    }
  }
  facts.push_back({Words::signatureLabel(), shownText(Words::signer(item))});
  if (item.cameFrom && item.cameFrom->package) {
    facts.push_back(
        {Words::installedBy(), shownText(Words::installedByValue(
                                   *item.cameFrom->package, dateOf(item.cameFrom->installed)))});
  }
  // Either the app or the date is enough for this row; the one that is missing is passed on as
  // empty.
  if (item.cameFrom && (item.cameFrom->app || item.cameFrom->downloaded)) {
    facts.push_back(
        {Words::downloadedLabel(),
         shownText(Words::downloadedValue(item.cameFrom->app, dateOf(item.cameFrom->downloaded)))});
  }
  facts.push_back({Words::originLabel(), shownText(Words::owner(item.owner))});
  return facts;
}

bool showsTrustButtons(const StartupEntry& entry) {
  // Normal, yours and known entries get no buttons, whatever their final verdict says.
  const Level worked = entry.worked.level;
  return !entry.trust && !entry.item.unreadable &&
         (worked == Level::plainScript || worked == Level::unusual || worked == Level::suspicious);
}

std::optional<std::string> trustLikeThisTitle(const StartupEntry& entry, const StartupList* list) {
  if (list == nullptr) return std::nullopt;
  const std::size_t like = list->likeThis(entry).size();
  // A count of 1 gives no title; a count of 2 is the first that does.
  if (like < 2) return std::nullopt;
  return Words::trustLikeThis(static_cast<std::int64_t>(like));
}

std::optional<HandOff> handOff(const StartupEntry& entry) {
  const auto& owner = entry.item.owner;
  // The path is tested here because the link below dereferences it.
  if (!owner || owner->kind != Owner::Kind::app || !owner->path ||
      entry.verdict.level < Level::unusual) {
    return std::nullopt;
  }
  return HandOff{.title = shownText(Words::openInRimvale(owner->name)),
                 .url = rimvale::WayIn::url(rimvale::WayIn::path(*owner->path))};
}

bool showsDoesNotKnow(const StartupEntry& entry) {
  return entry.verdict.level >= Level::unusual && entry.worked.level != Level::known;
}

bool showsWhatHoldDoes(const StartupEntry& entry) {
  // Building on showsDoesNotKnow means this card never appears without the other one.
  return showsDoesNotKnow(entry) && !entry.holdPaths().empty();
}

bool canReveal(const StartupItem& item) {
  // Items other than cron lines can be shown whether or not their program exists.
  return item.kind != StartupItem::Kind::cron || (item.program && item.programExists);
}

}  // namespace tarvik::screens
