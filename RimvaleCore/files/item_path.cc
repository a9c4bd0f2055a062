/*
 * Turns text into absolute paths in one standard form and then joins, cuts, nests and compares
 * them as text alone. Text from outside is standardized on the way in, so later steps can rely on
 * the form and carry along a flag that tells whether the text is ASCII. That flag picks the route
 * for equality, order, hash and containment: ASCII is handled byte by byte, other text in its
 * composed form (NFC). The path class and the view over its text go through the same helpers,
 * which keeps their answers in step. The extension functions near the end take plain text instead.
 */
#include "RimvaleCore/files/item_path.h"

#include <algorithm>
#include <functional>
#include <ostream>

#include "base/percent_coding.h"
#include "base/text.h"

namespace rimvale {
namespace {

// Whether `component` is one name, appended as it is: not empty and without "/".
bool isPlainName(std::string_view component) {
  // An empty name would leave a trailing "/", and one holding "/" could bring in "//"; the callers
  // of joinedText skip standardizing, so neither may get through.
  return !component.empty() && containsNoSlash(component);
}

// The text `base` (empty for the root) with "/" and each of `names` appended, made in one
// allocation: paths are built by appending far more often than in any other way.
template <class Names>
std::string joinedText(std::string_view base, const Names& names) {
  // One "/" goes before each name: "/a" with "b" and "cd" needs 2 + 2 + 3 = 7 bytes, the length of
  // "/a/b/cd".
  std::size_t size = base.size();
  for (const std::string_view name : names) size += 1 + name.size();
  std::string text;
  text.reserve(size);
  text.append(base);
  for (const std::string_view name : names) {
    text += '/';
    text.append(name);
  }
  return text;
}

bool isStandard(std::string_view text) {
  if (text.empty() || text.front() != '/') return false;
  // The size test lets the root through, whose single "/" is both its first and last character.
  if (text.size() > 1 && text.back() == '/') return false;
  return text.find("//") == std::string_view::npos;
}

bool isDotComponent(std::string_view component) { return component == "." || component == ".."; }

// The canonical composition of `text` (the text itself when it is ASCII, as `ascii` tells).
std::string composedOf(std::string_view text, bool ascii) {
  return ascii ? std::string(text) : base::nfc(text);
}

// Whether the standard texts `a` and `b` are of one path; `asciiA` and `asciiB` tell whether
// each is ASCII.
bool sameTexts(std::string_view a, bool asciiA, std::string_view b, bool asciiB) {
  if (a == b) return true;
  // Differing ASCII texts are different paths, but a mixed pair must still be composed: the Kelvin
  // sign, for one, composes to the ASCII letter K.
  if (asciiA && asciiB) return false;
  return composedOf(a, asciiA) == composedOf(b, asciiB);
}

// How the paths of the standard texts `a` and `b` order: by their composed texts.
std::strong_ordering orderOfTexts(std::string_view a, bool asciiA, std::string_view b,
                                  bool asciiB) {
  // Byte order puts "-" before "/", so "/a-b" sorts between "/a" and "/a/b"; the paths below a
  // folder need not follow it directly.
  if (asciiA && asciiB) return a.compare(b) <=> 0;
  return composedOf(a, asciiA).compare(composedOf(b, asciiB)) <=> 0;
}

// Whether the standard text `inner` lies strictly below the standard text `outer` (not the
// root's), byte for byte.
bool textInside(std::string_view inner, std::string_view outer) {
  // The "/" right after the prefix keeps "/ab" from counting as inside "/a", and the size test
  // makes that index valid.
  return inner.size() > outer.size() && inner.starts_with(outer) && inner[outer.size()] == '/';
}

std::size_t textHash(std::string_view text, bool ascii) {
  // An ASCII text is its own composition, hashed in place: a string and its view hash alike.
  return ascii ? std::hash<std::string_view>()(text) : std::hash<std::string>()(base::nfc(text));
}

// Calls `visit` with each non-empty piece of `text` between "/" characters.
template <class Visit>
void forEachComponent(std::string_view text, Visit visit) {
  std::size_t start = 0;
  while (start < text.size()) {
    // Without a further "/" the piece runs to the end. In "a//b" the pieces are "a", an empty one
    // that is skipped, and "b", after which `start` is 5 and the loop ends.
    const std::size_t slash = std::min(text.find('/', start), text.size());
    if (slash > start) visit(text.substr(start, slash - start));
    start = slash + 1;
  }
}

}  // namespace

ItemPath::ItemPath() : text_("/"), ascii_(true) {}

ItemPath::ItemPath(std::string_view text) : ItemPath(standardize(text), Trusted{}) {}

// `text_` is declared before `ascii_` and so is set first; the flag has to be read from the
// member, since the parameter has been moved from by then.
ItemPath::ItemPath(std::string text, Trusted)
    : text_(std::move(text)), ascii_(base::isAscii(text_)) {}

ItemPath ItemPath::ofText(std::string text) {
  if (!isStandard(text)) text = standardize(text);
  return ItemPath(std::move(text), Trusted{});
}

std::string ItemPath::standardize(std::string_view text) {
  if (isStandard(text)) return std::string(text);
  std::string result;
  // The result is longest when only the leading "/" has to be added, as "a/b" becomes "/a/b".
  result.reserve(text.size() + 1);
  forEachComponent(text, [&](std::string_view component) {
    result += '/';
    result += component;
  });
  // Nothing was visited for "", "/" or "///", which all stand for the root.
  return result.empty() ? "/" : result;
}

ItemPath ItemPath::appending(std::string_view component) const {
  // The public constructor tidies up here: "/a" with "" passes through "/a/" back to "/a", and
  // with "/b/c" through "/a//b/c" to "/a/b/c".
  if (!isPlainName(component)) return ItemPath(text_ + "/" + std::string(component));
  const std::string_view names[] = {component};
  // The root goes in as an empty base, because its own "/" would otherwise double up as "//a".
  return ItemPath(joinedText(isRoot() ? std::string_view() : text_, names),
                  ascii_ && base::isAscii(component));
}

ItemPath ItemPath::appending(const std::vector<std::string>& components) const {
  if (components.empty()) return *this;
  // One irregular component sends the whole list through the single append, which can drop or
  // split it.
  if (!std::ranges::all_of(components, isPlainName)) {
    ItemPath path = *this;
    for (const auto& component : components) path = path.appending(component);
    return path;
  }
  const bool ascii = ascii_ && std::ranges::all_of(components, [](const std::string& component) {
                       return base::isAscii(component);
                     });
  return ItemPath(joinedText(isRoot() ? std::string_view() : text_, components), ascii);
}

std::string ItemPath::name() const {
  if (isRoot()) return "/";
  return text_.substr(text_.rfind('/') + 1);
}

// A non-ASCII path is tested again, since the dropped name may have held its only non-ASCII
// characters: the parent of "/a/é" is ASCII.
ItemPath ItemPath::parent() const {
  const std::size_t slash = text_.rfind('/');
  if (slash == 0) return ItemPath();
  // Part of an ASCII text is ASCII.
  return ItemPath(text_.substr(0, slash),
                  ascii_ || base::isAscii(std::string_view(text_).substr(0, slash)));
}

std::vector<std::string> ItemPath::components() const {
  std::vector<std::string> result;
  forEachComponent(text_, [&](std::string_view component) { result.emplace_back(component); });
  return result;
}

// In standard form each component has exactly one "/" before it, so "/a/b" counts 2; the root's
// lone "/" has no component and is set apart.
std::size_t ItemPath::depth() const { return isRoot() ? 0 : countSlashes(text_); }

std::string_view ItemPath::composed(std::string& storage) const {
  // The view points into this path here and into `storage` below, so it lasts no longer than the
  // one it points into.
  if (ascii_) return text_;
  storage = base::nfc(text_);
  return storage;
}

bool ItemPath::isInside(const ItemPath& other) const {
  if (other.isRoot()) return !isRoot();
  if (textInside(text_, other.text_)) return true;
  if (ascii_ && other.ascii_) return false;
  return textInside(composedOf(text_, ascii_), composedOf(other.text_, other.ascii_));
}

bool ItemPath::isInside(const ItemPath& base, const std::vector<std::string>& below) const {
  if (below.empty()) return isInside(base);
  // With ASCII throughout, a byte mismatch is final. Otherwise the names may only be spelled
  // differently, and the full path is built to compare composed texts.
  const auto spelledApart = [&] {
    return !ascii_ || !base.ascii_ ||
           !std::ranges::all_of(below, [](const std::string& name) { return base::isAscii(name); });
  };
  // `rest` is what remains to be matched: for "/a/b/c/d" with base "/a" and below "b", "c" it goes
  // "/b/c/d", "/c/d", "/d", and the last one means inside.
  std::string_view rest = text_;
  if (!base.isRoot()) {
    if (!rest.starts_with(base.text_)) return spelledApart() && isInside(base.appending(below));
    rest.remove_prefix(base.text_.size());
  }
  for (const std::string& component : below) {
    if (!rest.starts_with('/') || !rest.substr(1).starts_with(component))
      return spelledApart() && isInside(base.appending(below));
    // A name matched only in part, such as "b" against "/bc", leaves "c" without a "/" in front,
    // which the next round or the final test turns down.
    rest.remove_prefix(component.size() + 1);
  }
  return rest.size() > 1 && rest.front() == '/';
}

bool ItemPath::isSameOrInside(const ItemPath& other) const {
  return *this == other || isInside(other);
}

std::optional<std::vector<std::string>> ItemPath::relative(const ItemPath& base) const {
  if (!isInside(base)) return std::nullopt;
  std::vector<std::string> parts = components();
  // Cutting by number of components, not bytes, holds even when `base` spells its accents
  // differently and so has another length.
  parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(base.depth()));
  return parts;
}

bool ItemPath::hasDotParts() const {
  // Searching for "/." finds only dots that begin a component, so "/a.b" is passed over; names
  // like ".x" and "..x" then fail both tests below.
  for (std::size_t at = text_.find("/."); at != std::string::npos; at = text_.find("/.", at + 1)) {
    const std::size_t next = at + 2;
    if (next == text_.size() || text_[next] == '/') return true;
    if (text_[next] == '.' && (next + 1 == text_.size() || text_[next + 1] == '/')) return true;
  }
  return false;
}

ItemPath ItemPath::resolvingDots() const {
  if (!hasDotParts()) return *this;
  // These are views into `text_`, which stays unchanged while they are used. "/a/./b/../c" keeps
  // "a" and "b", drops "b" at "..", and ends as "/a/c".
  std::vector<std::string_view> kept;
  forEachComponent(text_, [&](std::string_view component) {
    if (component == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (!isDotComponent(component)) {
      kept.push_back(component);
    }
  });
  std::string text;
  for (const auto component : kept) {
    text += '/';
    text += component;
  }
  return ItemPath(text);
}

ItemPath ItemPath::lowercased() const { return ItemPath(base::lowercased(text_), Trusted{}); }

std::string ItemPath::url() const {
  return "file://" + base::percentEncoded(text_, "-._~!$&'()*+,;=:@/");
}

bool operator==(const ItemPath& a, const ItemPath& b) {
  return sameTexts(a.text_, a.ascii_, b.text_, b.ascii_);
}

std::strong_ordering operator<=>(const ItemPath& a, const ItemPath& b) {
  return orderOfTexts(a.text_, a.ascii_, b.text_, b.ascii_);
}

bool operator==(const ItemPath& a, const PathText& b) {
  return sameTexts(a.text_, a.ascii_, b.string(), b.isAscii());
}

std::strong_ordering operator<=>(const ItemPath& a, const PathText& b) {
  return orderOfTexts(a.text_, a.ascii_, b.string(), b.isAscii());
}

std::size_t ItemPath::hash() const { return textHash(text_, ascii_); }

// `text` is taken as it stands: "/a/" would neither equal nor hash as "/a", so it has to be
// standard already.
PathText::PathText(std::string_view text) : PathText(text, base::isAscii(text)) {}

PathText::PathText(const ItemPath& path) : PathText(path.text_, path.ascii_) {}

PathText::PathText(std::string_view text, bool ascii)
    : text_(text), ascii_(ascii), hash_(textHash(text, ascii)) {}

PathText PathText::parent() const {
  const std::size_t slash = text_.rfind('/');
  // A "/" at 0 is kept, so that "/a" gives "/" and not an empty text.
  const std::string_view text = text_.substr(0, slash == 0 ? 1 : slash);
  // Part of an ASCII text is ASCII.
  return PathText(text, ascii_ || base::isAscii(text));
}

bool operator==(const PathText& a, const PathText& b) {
  return sameTexts(a.text_, a.ascii_, b.text_, b.ascii_);
}

std::ostream& operator<<(std::ostream& stream, const ItemPath& path) {
  return stream << path.string();
}

std::size_t countSlashes(std::string_view text, std::size_t start) {
  return start + static_cast<std::size_t>(std::count(text.begin(), text.end(), '/'));
}

bool containsNoSlash(std::string_view text) { return text.find('/') == std::string_view::npos; }

namespace {

// Where the extension of `text` (without trailing "/") begins, after its ".", or nothing.
std::optional<std::size_t> extensionStart(std::string_view text) {
  const std::size_t slash = text.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = text.rfind('.');
  // A dot before the name belongs to a folder, as in "/a.b/c", and one that starts the name marks
  // no extension. For "a.txt" the dot is at 1 and the result is 2.
  if (dot == std::string_view::npos || dot < nameStart || dot == nameStart) return std::nullopt;
  if (dot == nameStart + 1 && text[nameStart] == '.') return std::nullopt;
  return dot + 1;
}

std::string_view withoutTrailingSlashes(std::string_view text) {
  while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string_view> pathExtension(std::string_view text) {
  text = withoutTrailingSlashes(text);
  const auto start = extensionStart(text);
  if (!start) return std::nullopt;
  return text.substr(*start);
}

std::string_view deletingPathExtension(std::string_view text) {
  // Trailing "/" are dropped even when no extension follows: "/a/b/" gives "/a/b".
  text = withoutTrailingSlashes(text);
  const auto start = extensionStart(text);
  return start ? text.substr(0, *start - 1) : text;
}

std::vector<ItemPath> lowercasedAll(const std::vector<ItemPath>& paths) {
  std::vector<ItemPath> low;
  low.reserve(paths.size());
  for (const auto& path : paths) low.push_back(path.lowercased());
  return low;
}

}  // namespace rimvale
