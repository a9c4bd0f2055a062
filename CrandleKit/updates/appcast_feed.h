#ifndef TARVIK_CRANDLEKIT_UPDATES_APPCAST_FEED_H_
#define TARVIK_CRANDLEKIT_UPDATES_APPCAST_FEED_H_

// The reader of a family app's own appcast: an RSS 2.0 document whose channel lists one
// release per item. Each item has a <title>, an optional <pubDate> (RFC 822), an optional
// <link> to the release's page and an <enclosure url="..." length="..."> whose attributes
// `version`, `displayVersion` and `signature` (Base64 Ed25519 over the archive's exact bytes)
// are in the namespace kUpdateNamespace, under whatever prefix the feed binds to it. Nothing is
// fetched or verified here.

#include <optional>
#include <string_view>
#include <vector>

#include "CrandleKit/updates/update_pick.h"
#include "base/bytes.h"

namespace crandle {

inline constexpr std::string_view kUpdateNamespace = "https://tarvik.invalid/update";

// Whether `text` is an address the updater may use: a URL text (isURLText) whose scheme is
// exactly "https" and which names a host.
bool isHttpsURL(std::string_view text);

// The entries of the items of `feed`'s <rss><channel>, in document order. Nothing when the
// document is not well-formed XML, has a document type or declares an entity, or its root is
// not <rss>. Elements are matched by their names as written, without a prefix. An item is left
// out unless its first <enclosure> has an https `url`, a `length` of at least one byte, and a
// non-empty `version` and `signature`; `displayVersion` falls back to `version`. A `pubDate`
// that does not read, or a `link` that is not https, leaves only that field absent.
std::optional<std::vector<AppcastEntry>> readAppcast(const base::Bytes& feed);

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_UPDATES_APPCAST_FEED_H_
