#ifndef TARVIK_TARVIKCORE_STARTUP_SCRIPT_READER_H_
#define TARVIK_TARVIKCORE_STARTUP_SCRIPT_READER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace tarvik {

// Looks inside the files that startup items run, without running them: what kind of file the
// bytes are, the shape of their lines, encoded payloads, and the files, hosts and keychain item
// a script names. Callers pass in the bytes they read; nothing here touches the disk. Every
// operation is pure, safe on any thread, and never fails; the regular expressions are bounded
// (a search that would take too long counts as finding nothing).
class ScriptReader final {
 public:
  ScriptReader() = delete;

  // The most bytes read from one script file.
  static constexpr std::size_t limit = 1048576;
  // A line longer than this many characters is a long line.
  static constexpr std::int64_t longLine = 2000;

  // The shape of a file's text.
  struct Shape {
    bool isText = false;                       // UTF-8 without a NUL byte
    std::int64_t lines = 0;                    // lines, the last one counted only when not empty
    std::int64_t longest = 0;                  // characters of the longest line
    std::optional<std::int64_t> longLineAt{};  // 1-based number of the first long line

    friend bool operator==(const Shape&, const Shape&) = default;
  };

  // A line of a file: its 1-based number and its text, trimmed and shortened.
  struct LineText {
    std::int64_t line = 0;
    std::string text;

    friend bool operator==(const LineText&, const LineText&) = default;
  };

  // Whether the bytes begin with one of the eight Mach-O magics (thin or universal, 32- or
  // 64-bit, either byte order).
  static bool isMachO(std::span<const std::uint8_t> bytes);

  // Whether the path lies in the sealed system: under /bin/, /usr/bin/, /usr/sbin/, /sbin/,
  // /usr/libexec/ or /System/, but not under /System/Volumes/. Case-sensitive prefixes.
  static bool isSealed(std::string_view path);

  // Whether the file is a compiled AppleScript or compiled Python, by its magic or its name.
  static bool isCompiled(const base::Bytes& bytes, std::string_view name);

  // Lines end at each 0x0A; a line's length counts the bytes that start a character (so a
  // carriage return counts and a character of several bytes counts once). Not text when the
  // bytes hold a NUL or are not valid UTF-8.
  static Shape shape(const base::Bytes& bytes);

  // Where an encoded payload sits: a long run of Base64 or hexadecimal text of high entropy,
  // such runs making up much of the file, or a long row of "\x" escapes. Nothing when there is
  // none.
  static std::optional<LineText> scrambled(const base::Bytes& bytes);

  // The line that holds byte `offset` (limited to the data), its whitespace trimmed and cut to
  // 119 characters and "…" when longer than 120.
  static LineText line(std::int64_t offset, const base::Bytes& bytes);

  // Line `number` (1-based, pieces between 0x0A bytes) whole, neither trimmed nor cut; empty
  // when there is no such line.
  static std::string fullLine(std::int64_t number, const base::Bytes& bytes);

  // The web hosts of http and https addresses in the text, lower-cased, each once, at most 5.
  static std::vector<std::string> hosts(std::string_view text);

  // The keychain service named with a -s argument, quoted in an argument list or on a command
  // line.
  static std::optional<std::string> keychainItem(std::string_view text);

  // The files the script starts, runs, sources or opens, in the order first named: absolute or
  // home-relative paths outside the sealed system, and bare script names. A path with "." or
  // ".." components is kept whatever its text begins with: only the disk tells where it leads.
  static std::vector<std::string> handOvers(std::string_view text);

  // The script file names quoted in the text, each once, in order.
  static std::vector<std::string> namedScripts(std::string_view text);

  // The SHA-256 of the bytes as 64 lower-case hexadecimal characters.
  static std::string sha256(const base::Bytes& bytes);
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_SCRIPT_READER_H_
