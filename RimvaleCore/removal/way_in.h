#ifndef TARVIK_RIMVALECORE_REMOVAL_WAY_IN_H_
#define TARVIK_RIMVALECORE_REMOVAL_WAY_IN_H_

// Links that open the sibling removal tool at one app, in its own URL scheme:
//
//   quodlane-rimvale://app?id=com.example.Editor             by bundle identifier
//   quodlane-rimvale://app?path=/Applications/Editor.app     at an installed app bundle
//   quodlane-rimvale://leftovers?path=/Users/u/.Trash/E.app  at an app bundle in a Trash
//
// The application builds the second form for the startup screen; reading links back and the
// Trash test serve the tool's side. Nothing here touches a disk.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"

namespace rimvale {

class WayIn {
 public:
  enum class Kind {
    app,      // by bundle identifier
    path,     // an app bundle on disk
    trashed,  // an app bundle lying in a Trash
  };

  static constexpr std::string_view scheme = "quodlane-rimvale";

  static WayIn app(std::string id) { return WayIn(Kind::app, std::move(id)); }
  static WayIn path(const ItemPath& bundle) { return WayIn(Kind::path, bundle.string()); }
  static WayIn trashed(const ItemPath& bundle) { return WayIn(Kind::trashed, bundle.string()); }

  Kind kind() const { return kind_; }
  // The bundle identifier, or the path's text.
  const std::string& text() const { return text_; }

  // The link: host "app" for `app` and `path`, "leftovers" for `trashed`, and one query item,
  // "id" or "path", whose value keeps ASCII letters, digits, "-", ".", "_", "~" and "/" and
  // writes every other byte as "%" and two upper-case hexadecimal digits.
  static std::string url(const WayIn& way);

  // The way a link names, or nothing. Accepted: the scheme exactly; exactly one query item,
  // percent-decoded ("+" stays), with a non-empty value free of NUL and well-formed as UTF-8;
  // host "app" with "id" naming a bundle identifier (kept as written), or host "app" or
  // "leftovers" with "path" naming an absolute path without "." or ".." parts whose last
  // component ends in ".app" in any case (standardized). Host and item names compare exactly.
  // The disk is not consulted.
  static std::optional<WayIn> parse(std::string_view url);

  // Whether `bundle` is an app lying directly in the user's Trash (home/.Trash) or in the
  // user's folder of a volume's Trash (".Trashes/<uid>" at any depth).
  static bool isTrashed(const ItemPath& bundle, const Roots& roots, std::uint32_t uid);

  friend bool operator==(const WayIn&, const WayIn&) = default;

 private:
  WayIn(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_REMOVAL_WAY_IN_H_
