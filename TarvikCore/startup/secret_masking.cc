#include "TarvikCore/startup/secret_masking.h"

#include <cstddef>

namespace tarvik {
namespace {

constexpr std::string_view kSecurityTool = "security";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isQuote(char c) { return c == '"' || c == '\''; }

// Where the authority of an address ends: its path, query or fragment, or what ends a word.
bool endsAuthority(char c) {
  return isBlank(c) || isQuote(c) || c == '/' || c == '?' || c == '#' || c == '`' || c == '<' ||
         c == '>' || c == ')';
}

std::string maskingAddressPasswords(std::string_view text) {
  std::string result;
  std::size_t done = 0;
  for (std::size_t scheme = text.find("://"); scheme != std::string_view::npos;
       scheme = text.find("://", done)) {
    const std::size_t start = scheme + 3;
    std::size_t end = start;
    while (end < text.size() && !endsAuthority(text[end])) ++end;
    const std::string_view authority = text.substr(start, end - start);
    const std::size_t at = authority.rfind('@');
    const std::size_t colon = authority.find(':');
    if (at != std::string_view::npos && colon < at) {
      result += text.substr(done, start + colon + 1 - done);
      result += kMaskedSecret;
      result += text.substr(start + at, end - start - at);
    } else {
      result += text.substr(done, end - done);
    }
    done = end;
  }
  result += text.substr(done);
  return result;
}

// Where the words of the first `security` call begin, or npos.
std::size_t securityCall(std::string_view text) {
  constexpr std::string_view before = " \t;|&(`$/'\"";
  for (std::size_t at = text.find(kSecurityTool); at != std::string_view::npos;
       at = text.find(kSecurityTool, at + 1)) {
    const std::size_t after = at + kSecurityTool.size();
    const bool wordStarts = at == 0 || before.find(text[at - 1]) != std::string_view::npos;
    if (wordStarts && after < text.size() && isBlank(text[after])) return after;
  }
  return std::string_view::npos;
}

// What ends a command, and with it the words of a `security` call.
bool endsCommand(char c) { return c == ';' || c == '|' || c == '&' || c == ')' || c == '`'; }

// The end of the word that starts at `start`; quoted stretches belong to the word.
std::size_t wordEnd(std::string_view text, std::size_t start) {
  std::size_t end = start;
  while (end < text.size() && !isBlank(text[end]) && !endsCommand(text[end])) {
    if (isQuote(text[end])) {
      const std::size_t closing = text.find(text[end], end + 1);
      end = closing == std::string_view::npos ? text.size() : closing + 1;
    } else {
      ++end;
    }
  }
  return end;
}

std::string maskedWord(std::string_view word) {
  if (word.size() >= 2 && isQuote(word.front()) && word.back() == word.front())
    return word.front() + std::string(kMaskedSecret) + word.back();
  return std::string(kMaskedSecret);
}

// The words of one `security` call from `at` to the end of its command, the value after each
// "-w" or "-p" masked; `at` ends where the command does.
std::string maskingCallValues(std::string_view text, std::size_t& at) {
  std::string result;
  bool valueFollows = false;
  while (at < text.size() && !endsCommand(text[at])) {
    if (isBlank(text[at])) {
      result += text[at++];
      continue;
    }
    const std::size_t end = wordEnd(text, at);
    const std::string_view word = text.substr(at, end - at);
    if (valueFollows && !word.starts_with("-")) {
      result += maskedWord(word);
      valueFollows = false;
    } else {
      result += word;
      valueFollows = word == "-w" || word == "-p";
    }
    at = end;
  }
  return result;
}

std::string maskingSecurityValues(std::string_view text) {
  std::string result;
  for (std::size_t call = securityCall(text); call != std::string_view::npos;
       call = securityCall(text)) {
    result += text.substr(0, call);
    std::size_t at = call;
    result += maskingCallValues(text, at);
    text.remove_prefix(at);
  }
  result += text;
  return result;
}

}  // namespace

std::string maskingSecrets(std::string_view line) {
  return maskingSecurityValues(maskingAddressPasswords(line));
}

std::string maskedLineText(const ScriptReader::LineText& at, const base::Bytes& bytes) {
  const std::string whole = ScriptReader::fullLine(at.line, bytes);
  const std::string masked = maskingSecrets(whole);
  if (masked == whole) return maskingSecrets(at.text);
  return ScriptReader::line(0, base::bytesOf(masked)).text;
}

}  // namespace tarvik
