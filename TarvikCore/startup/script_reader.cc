/*
 * Examines the bytes or text of a script already in memory and opens no file itself. One group of
 * functions classifies bytes: Mach-O, compiled script, shape of the text, or scrambled content,
 * which is reported through `line` as a line number with a shortened text. The other group
 * searches text for hosts, a keychain service and further scripts. handOvers is the longest path:
 * each line is trimmed, checked for cheap hints, searched only by the expressions those hints
 * allow, and its finds are filtered by offerHandOver. The expressions and the hints must therefore
 * be changed together.
 */
#include "TarvikCore/startup/script_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>

#include "RimvaleCore/files/item_path.h"
#include "base/canonical_text.h"
#include "base/digest.h"
#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"

namespace tarvik {
namespace {

// Runs are measured in bytes and entropies in bits per byte. kRunShare is a share of the whole
// file, kEscapeRow counts escapes (200 of them take 800 bytes), and kLineCharacters counts
// graphemes.
constexpr std::size_t kMinimumRun = 512;
constexpr double kHexEntropy = 3.5;
constexpr double kRunEntropy = 4.5;
constexpr double kRunShare = 0.3;
constexpr int kEscapeRow = 200;
constexpr std::size_t kLineCharacters = 120;

// The view borrows the memory of `bytes`, which must outlive it and stay unchanged.
std::string_view viewOf(const base::Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool startsWith(const base::Bytes& bytes, std::string_view prefix) {
  return viewOf(bytes).starts_with(prefix);
}

// The bytes of Base64 (either alphabet, with padding) and hexadecimal runs, by value.
constexpr std::array<bool, 256> kRunBytes = [] {
  std::array<bool, 256> table{};
  for (const std::string_view range : {"AZ", "az", "09"})
    for (int byte = range[0]; byte <= range[1]; ++byte)
      table[static_cast<std::size_t>(byte)] = true;
  for (const char byte : std::string_view("+/=_-")) table[static_cast<std::uint8_t>(byte)] = true;
  return table;
}();

bool isRunByte(std::uint8_t byte) { return kRunBytes[byte]; }

bool isHexDigit(std::uint8_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F') ||
         (byte >= 'a' && byte <= 'f');
}

// Shannon entropy of the byte values of [begin, end), in bits per byte.
double entropy(const base::Bytes& bytes, std::size_t begin, std::size_t end) {
  // Values that do not occur are skipped below, since the logarithm of 0 is not finite. "aabb" has
  // two shares of 0.5 and gives 1 bit; a run of one repeated byte gives 0.
  std::array<std::size_t, 256> counts{};
  for (std::size_t i = begin; i < end; ++i) ++counts[bytes[i]];
  const double size = static_cast<double>(end - begin);
  double bits = 0;
  for (const std::size_t count : counts) {
    if (count == 0) continue;
    const double share = static_cast<double>(count) / size;
    bits -= share * std::log2(share);
  }
  return bits;
}

struct Run {
  std::size_t begin;
  std::size_t end;
};

// The maximal runs of Base64 and hexadecimal bytes that are long enough to hide a payload.
std::vector<Run> longRuns(const base::Bytes& bytes) {
  std::vector<Run> runs;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (!isRunByte(bytes[i])) {
      ++i;
      continue;
    }
    const std::size_t begin = i;
    while (i < bytes.size() && isRunByte(bytes[i])) ++i;
    // `end` is one past the last byte of the run. A run of 511 bytes is dropped and one of 512 is
    // kept.
    if (i - begin >= kMinimumRun) runs.push_back({begin, i});
  }
  return runs;
}

// Hexadecimal needs its own, lower threshold: with 22 possible digits in mixed case its entropy
// cannot exceed about 4.46 bits, so it would never reach kRunEntropy.
bool isPayloadRun(const base::Bytes& bytes, const Run& run) {
  const bool hex = std::all_of(bytes.begin() + run.begin, bytes.begin() + run.end, isHexDigit);
  return entropy(bytes, run.begin, run.end) >= (hex ? kHexEntropy : kRunEntropy);
}

// The start of the first row of kEscapeRow "\x" escapes, each taking four bytes.
std::optional<std::size_t> escapeRow(const base::Bytes& bytes) {
  int count = 0;
  std::size_t rowStart = 0;
  // The bound keeps all four bytes of an escape inside the input. Only the backslash and the "x"
  // are checked, not the two bytes after them. Anything else between escapes sets the count back
  // to 0, so the row must be unbroken.
  for (std::size_t p = 0; p + 3 < bytes.size();) {
    if (bytes[p] != '\\' || bytes[p + 1] != 'x') {
      count = 0;
      ++p;
      continue;
    }
    // `count` holds the escapes before this one, so at 199 the present escape is the 200th and
    // completes the row.
    if (count == kEscapeRow - 1) return rowStart;
    if (count == 0) rowStart = p;
    ++count;
    p += 4;
  }
  return std::nullopt;
}

// The extension comes without its dot and in any case, so "SH" counts as "sh".
bool isScriptExtension(std::string_view extension) {
  static const std::set<std::string, std::less<>> extensions{
      "sh",  "bash",    "zsh",  "py",          "pl",  "rb",  "js",  "mjs",
      "cjs", "command", "scpt", "applescript", "php", "lua", "tcl", "ts"};
  return !extension.empty() && extensions.contains(base::lowercased(extension));
}

// Only "/" and "~/" count; a form such as "~name/" is treated as a relative name.
bool isPathLike(std::string_view text) { return text.starts_with("/") || text.starts_with("~/"); }

// Strips quotes, brackets and separators that an expression may have captured with the name:
// `/opt/x/run.sh");` becomes `/opt/x/run.sh`. A text made of such characters alone becomes empty.
std::string_view trimmedCandidate(std::string_view text) {
  constexpr std::string_view kTrimmed = "\"'`;),";
  const std::size_t first = text.find_first_not_of(kTrimmed);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kTrimmed);
  return text.substr(first, last - first + 1);
}

bool listed(const std::vector<std::string>& list, std::string_view text) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& entry) { return base::sameText(entry, text); });
}

// Appends a hand-over candidate to `list` when it names a file worth following.
void offerHandOver(std::vector<std::string>& list, std::string_view raw, bool commandPath) {
  const std::string_view candidate = trimmedCandidate(raw);
  // A name holding "$", "{" or "*" depends on what the shell would put there, so it names no
  // definite file. Names already in the list are dropped, which keeps the order of first
  // appearance.
  if (candidate.empty() || candidate.find_first_of("${*") != std::string_view::npos ||
      listed(list, candidate)) {
    return;
  }
  const std::string_view extension = rimvale::pathExtension(candidate).value_or("");
  if (isPathLike(candidate)) {
    // A path with "." or ".." may lead anywhere once its links are followed; the caller
    // resolves it on the disk and judges where it leads.
    const bool sealed = ScriptReader::isSealed(candidate) || candidate.starts_with("/dev/");
    if (sealed && !rimvale::ItemPath(candidate).hasDotParts()) return;
    // A path without an extension is kept, as programs often have none. "/opt/x/a.conf" is dropped
    // as an argument but kept when `commandPath` says that it is the command itself. A relative
    // name needs a script extension and may hold no space.
    if (!extension.empty() && !isScriptExtension(extension) && !commandPath) return;
  } else if (!isScriptExtension(extension) || candidate.find(' ') != std::string_view::npos) {
    return;
  }
  list.emplace_back(candidate);
}

// What a hand-over line holds that each search of it cannot match without, found in one pass.
struct LineHints {
  bool interpreter = false;   // "sh" (for bash, zsh and dash too), python, perl, ruby, ...
  bool execOrSource = false;  // "exec", "source", or a "." before what may be white space
  bool openCall = false;      // "open("
  bool quotedPath = false;    // a quote directly followed by "/" or "~/"
};

// Whether `word` stands in `line` at `i`; a word of known length compares as a few loads.
template <std::size_t N>
bool holdsAt(std::string_view line, std::size_t i, const char (&word)[N]) {
  // N counts the closing zero of the literal, hence N - 1. `i` may equal the size of the line but
  // not exceed it, or the unsigned subtraction would wrap; hintsOf passes at most `i + 1` for an
  // `i` inside the line.
  return line.size() - i >= N - 1 && std::memcmp(line.data() + i, word, N - 1) == 0;
}

// A hint may be set without need, which costs only a vain search, but it must not be missed, or
// handOvers would skip a line that its expression matches. An interpreter added to that expression
// needs its word here too. "sh" is found inside "bash", "zsh" and "dash" because every position is
// tested.
LineHints hintsOf(std::string_view line) {
  LineHints hints;
  const auto at = [&](std::size_t i, const auto& word) { return holdsAt(line, i, word); };
  for (std::size_t i = 0; i < line.size(); ++i) {
    switch (line[i]) {
      case 's':
        hints.interpreter = hints.interpreter || at(i, "sh");
        hints.execOrSource = hints.execOrSource || at(i, "source");
        break;
      case 'p':
        hints.interpreter = hints.interpreter || at(i, "python") || at(i, "perl") || at(i, "php");
        break;
      case 'r':
        hints.interpreter = hints.interpreter || at(i, "ruby");
        break;
      case 'n':
        hints.interpreter = hints.interpreter || at(i, "node");
        break;
      case 'l':
        hints.interpreter = hints.interpreter || at(i, "lua");
        break;
      case 'o':
        hints.interpreter = hints.interpreter || at(i, "osascript");
        hints.openCall = hints.openCall || at(i, "open(");
        break;
      case 'e':
        hints.execOrSource = hints.execOrSource || at(i, "exec");
        break;
      case '.': {
        // An ASCII space or any byte that may start a Unicode space.
        const auto next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 'x';
        hints.execOrSource =
            hints.execOrSource || next == ' ' || (next >= '\t' && next <= '\r') || next >= 0x80;
        break;
      }
      case '\'':
      case '"':
        hints.quotedPath = hints.quotedPath || at(i + 1, "/") || at(i + 1, "~/");
        break;
      default:
        break;
    }
  }
  return hints;
}

// Whether some quote in `text` directly follows the extension of a script, as a quoted script
// name must end.
bool holdsQuotedScriptEnd(std::string_view text) {
  // These must cover the extensions in the expression of namedScripts, which gives up when this
  // finds nothing.
  static constexpr std::array<std::string_view, 10> kEnds = {
      ".py", ".sh", ".js", ".rb", ".pl", ".zsh", ".command", ".scpt", ".applescript", ".mjs"};
  for (std::size_t quote = 0; quote < text.size(); ++quote) {
    if (text[quote] != '\'' && text[quote] != '"') continue;
    const std::string_view before = text.substr(0, quote);
    if (std::any_of(kEnds.begin(), kEnds.end(),
                    [&](std::string_view end) { return before.ends_with(end); }))
      return true;
  }
  return false;
}

// `line` with its white space trimmed as base::trimmingWhitespace trims it; a view of `line`
// where only ASCII spaces and tabs are trimmed, else a view of `storage`.
std::string_view trimmedLine(std::string_view line, std::string& storage) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && isBlank(line[begin])) ++begin;
  while (end > begin && isBlank(line[end - 1])) --end;
  // A byte from 0x80 up at either end may belong to a Unicode space, which only the full trimming
  // recognizes. The result may then point into `storage`, so it holds only until the next call
  // with the same storage.
  if (begin < end && (static_cast<unsigned char>(line[begin]) >= 0x80 ||
                      static_cast<unsigned char>(line[end - 1]) >= 0x80)) {
    storage = base::trimmingWhitespace(line);
    return storage;
  }
  return line.substr(begin, end - begin);
}

// Calls `each` with every piece of `text` between 0x0A bytes, the last one too.
template <class Each>
void forEachLine(std::string_view text, Each each) {
  // An empty text gives one empty piece, and a text that ends in a newline gives an empty last
  // piece. ScriptReader::shape does not count that last piece as a line.
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    each(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

}  // namespace

bool ScriptReader::isMachO(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::array<std::uint8_t, 4>, 8> kMagics{{
      {0xCE, 0xFA, 0xED, 0xFE},
      {0xCF, 0xFA, 0xED, 0xFE},
      {0xFE, 0xED, 0xFA, 0xCE},
      {0xFE, 0xED, 0xFA, 0xCF},
      {0xCA, 0xFE, 0xBA, 0xBE},
      {0xCA, 0xFE, 0xBA, 0xBF},
      {0xBE, 0xBA, 0xFE, 0xCA},
      {0xBF, 0xBA, 0xFE, 0xCA},
  }};
  // Only the first four bytes are judged; nothing is said about whether the rest is well formed.
  if (bytes.size() < 4) return false;
  return std::any_of(kMagics.begin(), kMagics.end(), [&](const auto& magic) {
    return std::equal(magic.begin(), magic.end(), bytes.begin());
  });
}

bool ScriptReader::isSealed(std::string_view path) {
  static constexpr std::array<std::string_view, 6> kSealed{"/bin/",  "/usr/bin/",     "/usr/sbin/",
                                                           "/sbin/", "/usr/libexec/", "/System/"};
  // This must come before the prefix test, which would accept the folder through "/System/".
  if (path.starts_with("/System/Volumes/")) return false;
  // Each prefix ends in "/", so "/usr/binary" does not pass for "/usr/bin/". The test is on text
  // alone and follows neither links nor dot parts, which is why offerHandOver looks for dot parts
  // separately.
  return std::any_of(kSealed.begin(), kSealed.end(),
                     [&](std::string_view prefix) { return path.starts_with(prefix); });
}

bool ScriptReader::isCompiled(const base::Bytes& bytes, std::string_view name) {
  // Content is tested before the name, so a compiled script is recognized under another name as
  // well.
  if (startsWith(bytes, "FasdUAS")) return true;
  const std::string lower = base::lowercased(name);
  if (lower.ends_with(".scpt") || lower.ends_with(".scptd") || lower.ends_with(".pyc")) {
    return true;
  }
  // The first byte of this header may vary, but a carriage return or line feed there is refused,
  // as it could be the start of plain text with blank lines.
  return bytes.size() >= 4 && bytes[1] == 0x0D && bytes[2] == 0x0D && bytes[3] == 0x0A &&
         bytes[0] != 0x0D && bytes[0] != 0x0A;
}

ScriptReader::Shape ScriptReader::shape(const base::Bytes& bytes) {
  // A zero byte is valid UTF-8, so it needs a test of its own. An empty input passes both tests
  // and is text with 0 lines.
  if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end() ||
      !base::isValidUtf8(viewOf(bytes))) {
    return Shape{};
  }
  Shape shape{.isText = true};
  std::int64_t length = 0;
  const auto closeLine = [&] {
    ++shape.lines;
    shape.longest = std::max(shape.longest, length);
    // Only the first line longer than `longLine` is remembered, by its number counted from 1.
    if (!shape.longLineAt && length > longLine) shape.longLineAt = shape.lines;
    length = 0;
  };
  for (const std::uint8_t byte : bytes) {
    if (byte == 0x0A) {
      closeLine();
    } else if (byte < 0x80 || byte > 0xBF) {
      ++length;
    }
  }
  // Closes a last line that has no newline, so "a\nb" and "a\nb\n" both have 2 lines.
  if (!bytes.empty() && bytes.back() != 0x0A) closeLine();
  return shape;
}

std::optional<ScriptReader::LineText> ScriptReader::scrambled(const base::Bytes& bytes) {
  if (bytes.empty()) return std::nullopt;
  const std::vector<Run> runs = longRuns(bytes);
  std::size_t total = 0;
  for (const Run& run : runs) {
    // The first run with enough entropy decides at once. The total below is therefore used only
    // when no run did, and then covers all of them.
    if (isPayloadRun(bytes, run)) return line(static_cast<std::int64_t>(run.begin), bytes);
    total += run.end - run.begin;
  }
  // Long runs of low entropy still count when together they fill enough of the file: 700 bytes of
  // runs in a file of 2000 are above the limit of 600. The line of the first run is reported.
  if (bytes.size() >= kMinimumRun && !runs.empty() &&
      static_cast<double>(total) >= kRunShare * static_cast<double>(bytes.size())) {
    return line(static_cast<std::int64_t>(runs.front().begin), bytes);
  }
  if (const auto row = escapeRow(bytes)) return line(static_cast<std::int64_t>(*row), bytes);
  return std::nullopt;
}

ScriptReader::LineText ScriptReader::line(std::int64_t offset, const base::Bytes& bytes) {
  const std::string_view data = viewOf(bytes);
  const auto at = static_cast<std::size_t>(
      std::clamp<std::int64_t>(offset, 0, static_cast<std::int64_t>(data.size())));
  const std::string_view before = data.substr(0, at);
  const auto number = 1 + std::count(before.begin(), before.end(), '\n');
  const std::size_t lastBreak = before.rfind('\n');
  const std::size_t start = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
  const std::size_t end = std::min(data.find('\n', at), data.size());
  // The bytes need not be valid UTF-8, as `scrambled` accepts any input, so they are repaired
  // before characters are trimmed and counted.
  std::string text = base::trimmingWhitespace(base::repairUtf8(data.substr(start, end - start)));
  if (base::graphemeCount(text) > kLineCharacters) {
    // 119 graphemes and the ellipsis make exactly kLineCharacters.
    text = base::prefixGraphemes(text, kLineCharacters - 1) + "\u2026";
  }
  return LineText{.line = number, .text = std::move(text)};
}

std::string ScriptReader::fullLine(std::int64_t number, const base::Bytes& bytes) {
  std::string found;
  std::int64_t at = 0;
  // Numbers start at 1. A number that no line has gives an empty text, just as an empty line does.
  // Unlike `line`, this neither trims nor shortens.
  forEachLine(viewOf(bytes), [&](std::string_view piece) {
    if (++at == number) found = base::repairUtf8(piece);
  });
  return found;
}

std::vector<std::string> ScriptReader::hosts(std::string_view text) {
  constexpr std::size_t kMostHosts = 5;
  // A user part ("me:pw@") is passed over: the host comes after it.
  static const base::Regex address(R"(https?:\/\/(?:[^\/\s@]*@)?([A-Za-z0-9.\-]+))");
  std::vector<std::string> hosts;
  for (const auto& match : address.allMatches(text)) {
    // Lowercasing comes before the comparison, so spellings that differ only in case take one of
    // the five places. A port is left out because ":" ends the captured group.
    const std::string host = base::lowercased(match.group(1).value_or(""));
    if (!listed(hosts, host)) hosts.push_back(host);
    if (hosts.size() == kMostHosts) break;
  }
  return hosts;
}

std::optional<std::string> ScriptReader::keychainItem(std::string_view text) {
  // This reads an argument list, as in `"-s", "Item"`; the other expression reads a command line,
  // as in ` -s Item `. The list form is tried first.
  static const base::Regex inArguments(R"(['"]-s['"]\s*,\s*['"]([^'"]+)['"])");
  static const base::Regex onCommandLine(R"(\s-s\s+['"]?([A-Za-z0-9._@\-]+)['"]?(?:\s|$))");
  if (const auto match = inArguments.firstMatch(text)) return match->group(1);
  const auto match = onCommandLine.firstMatch(text);
  // A quoted -s that the argument-list form did not read leaves the service unknown.
  if (!match || text.find("'-s'") != std::string_view::npos ||
      text.find("\"-s\"") != std::string_view::npos) {
    return std::nullopt;
  }
  return match->group(1);
}

std::vector<std::string> ScriptReader::handOvers(std::string_view text) {
  // Captures the first word after the interpreter that is not a plain letter option. In "exec
  // /bin/sh /opt/x/run.sh" this gives "/opt/x/run.sh", while execOrSource gives "/bin/sh", which
  // offerHandOver drops as sealed.
  static const base::Regex interpreterArgument(
      R"((?:^|[\s;&|(])(?:exec\s+)?(?:\S*\/)?(?:sh|bash|zsh|dash|python[0-9.]*|perl|ruby|node|osascript|php|lua)\s+(?:-[A-Za-z]+\s+)*([^\s;&|<>]+))");
  static const base::Regex execOrSource(R"((?:^|[\s;&|(])(?:exec|source|\.)\s+([^\s;&|<>]+))");
  static const base::Regex commandPath(R"(^(?:nohup\s+)?((?:\/|~\/)[^\s;&|<>]+))");
  static const base::Regex openedFile(R"(open\(\s*['"]([^'"]+)['"])");
  static const base::Regex quotedScript(
      R"(['"]((?:\/|~\/)[^'"\s]+\.(?:py|sh|js|mjs|rb|pl|zsh|command|scpt|applescript))['"])");

  // The five searches of every line share the work one search of the whole text may take.
  base::Regex::Budget budget(text.size());
  std::vector<std::string> list;
  const auto offerAll = [&](const base::Regex& regex, std::string_view line) {
    for (const auto& match : regex.allMatches(line, budget)) {
      offerHandOver(list, match.group(1).value_or(""), false);
    }
  };
  // Lives outside the loop because the trimmed line may be a view of it; each line overwrites it.
  std::string storage;
  forEachLine(text, [&](std::string_view rawLine) {
    const std::string_view line = trimmedLine(rawLine, storage);
    // Comment lines name nothing that runs. This passes over a "#!" line too.
    if (line.starts_with("#") || line.starts_with("//")) return;
    // Each search runs only on lines that hold what its expression cannot match without.
    const LineHints hints = hintsOf(line);
    if (hints.interpreter) offerAll(interpreterArgument, line);
    if (hints.execOrSource) offerAll(execOrSource, line);
    if (line.starts_with("/") || line.starts_with("~/") || line.starts_with("nohup")) {
      // The expression is anchored to the start of the line, so one match is enough. `true` lets
      // the command through with an extension that is not a script's.
      if (const auto match = commandPath.firstMatch(line, budget))
        offerHandOver(list, match->group(1).value_or(""), true);
    }
    if (hints.openCall) offerAll(openedFile, line);
    if (hints.quotedPath) offerAll(quotedScript, line);
  });
  return list;
}

std::vector<std::string> ScriptReader::namedScripts(std::string_view text) {
  // The captured name may hold no "/", so only bare file names in quotes are found; quoted paths
  // are left to handOvers. Comment lines are searched here as well.
  static const base::Regex quotedName(
      R"(['"]([A-Za-z0-9_.\-]+\.(?:py|sh|js|mjs|rb|pl|zsh|command|scpt|applescript))['"])");
  std::vector<std::string> names;
  // A cheap scan spares the expression when no quote follows a script extension.
  if (!holdsQuotedScriptEnd(text)) return names;
  for (const auto& match : quotedName.allMatches(text)) {
    const std::string name = match.group(1).value_or("");
    if (!listed(names, name)) names.push_back(name);
  }
  return names;
}

std::string ScriptReader::sha256(const base::Bytes& bytes) { return base::sha256Hex(bytes); }

}  // namespace tarvik
