#include "TarvikCore/startup/secret_masking.h"

#include <algorithm>
#include <cstddef>
#include <vector>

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

// One word or operator of a line: where it lies, and whether it is an operator.
struct Token {
  std::size_t start;
  std::size_t end;
  bool separator;  // ends a command: ";", "|", "||", "&", "&&", ")" or "`"
};

constexpr std::string_view kHereString = "<<<";

std::string_view textOf(std::string_view text, const Token& token) {
  return text.substr(token.start, token.end - token.start);
}

// The words and operators of a line, in order; "<<<" is a word of its own.
std::vector<Token> tokensOf(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    if (isBlank(text[at])) {
      ++at;
    } else if (text.substr(at).starts_with(kHereString)) {
      tokens.push_back({at, at + kHereString.size(), false});
      at += kHereString.size();
    } else if (text.substr(at).starts_with("||") || text.substr(at).starts_with("&&")) {
      tokens.push_back({at, at + 2, true});
      at += 2;
    } else if (endsCommand(text[at])) {
      tokens.push_back({at, at + 1, true});
      ++at;
    } else {
      const std::size_t end = wordEnd(text, at);
      tokens.push_back({at, end, false});
      at = end;
    }
  }
  return tokens;
}

// The last component of a command word: "/usr/bin/sudo" is "sudo".
std::string_view commandName(std::string_view word) {
  const std::size_t slash = word.rfind('/');
  return slash == std::string_view::npos ? word : word.substr(slash + 1);
}

// A command of a line: the range of its words among the tokens, and whether a pipe feeds it.
struct Command {
  std::size_t first;
  std::size_t end;
  bool piped;
};

std::vector<Command> commandsOf(std::string_view text, const std::vector<Token>& tokens) {
  std::vector<Command> commands;
  std::size_t first = 0;
  bool piped = false;
  for (std::size_t index = 0; index <= tokens.size(); ++index) {
    if (index < tokens.size() && !tokens[index].separator) continue;
    if (index > first) commands.push_back({first, index, piped});
    // Only a lone "|" feeds the next command what the last one prints.
    piped = index < tokens.size() && tokens[index].end - tokens[index].start == 1 &&
            text[tokens[index].start] == '|';
    first = index + 1;
  }
  return commands;
}

// Whether `command` is a `sudo` told to read its password from its input ("-S", alone or among
// other one-letter options).
bool readsPasswordFromInput(std::string_view text, const std::vector<Token>& tokens,
                            const Command& command) {
  const auto word = [&](std::size_t index) { return textOf(text, tokens[index]); };
  if (commandName(word(command.first)) != "sudo") return false;
  for (std::size_t index = command.first + 1; index < command.end; ++index) {
    const std::string_view option = word(index);
    if (!option.starts_with("-") || option.starts_with("--")) break;
    if (option.find('S') != std::string_view::npos) return true;
  }
  return false;
}

// The tokens that hold what is fed to a password-reading `sudo`: the words an `echo` or
// `printf` piped into it prints, and the word after its "<<<".
std::vector<std::size_t> sudoInputs(std::string_view text, const std::vector<Token>& tokens) {
  const auto word = [&](std::size_t index) { return textOf(text, tokens[index]); };
  const std::vector<Command> commands = commandsOf(text, tokens);
  std::vector<std::size_t> inputs;
  for (std::size_t at = 0; at < commands.size(); ++at) {
    const Command& command = commands[at];
    if (!readsPasswordFromInput(text, tokens, command)) continue;
    for (std::size_t index = command.first; index + 1 < command.end; ++index)
      if (word(index) == kHereString) inputs.push_back(index + 1);
    if (!command.piped || at == 0) continue;
    const Command& feeder = commands[at - 1];
    const std::string_view name = commandName(word(feeder.first));
    if (name != "echo" && name != "printf") continue;
    for (std::size_t index = feeder.first + 1; index < feeder.end; ++index)
      if (!word(index).starts_with("-")) inputs.push_back(index);
  }
  return inputs;
}

// The line with every word fed to a password-reading `sudo` masked.
std::string maskingSudoPasswords(std::string_view text) {
  if (text.find("sudo") == std::string_view::npos) return std::string(text);
  const std::vector<Token> tokens = tokensOf(text);
  std::vector<std::size_t> inputs = sudoInputs(text, tokens);
  std::sort(inputs.begin(), inputs.end());
  std::string result;
  std::size_t done = 0;
  for (const std::size_t index : inputs) {
    const Token& token = tokens[index];
    if (token.start < done) continue;
    result += text.substr(done, token.start - done);
    result += maskedWord(textOf(text, token));
    done = token.end;
  }
  result += text.substr(done);
  return result;
}

// Whether `text` names what some pass masks after: an address, a `security` call or a `sudo`.
// Each pass gives back a text without it unchanged, and none adds it.
bool mayHoldSecret(std::string_view text) {
  return text.find("://") != std::string_view::npos ||
         text.find(kSecurityTool) != std::string_view::npos ||
         text.find("sudo") != std::string_view::npos;
}

}  // namespace

std::string maskingSecrets(std::string_view line) {
  if (!mayHoldSecret(line)) return std::string(line);
  return maskingSudoPasswords(maskingSecurityValues(maskingAddressPasswords(line)));
}

std::vector<std::string> maskingSecrets(std::vector<std::string> words) {
  for (std::string& word : words)
    if (mayHoldSecret(word)) word = maskingSecrets(word);
  return words;
}

std::string maskedLineText(const ScriptReader::LineText& at, const base::Bytes& bytes) {
  const std::string whole = ScriptReader::fullLine(at.line, bytes);
  const std::string masked = maskingSecrets(whole);
  if (masked == whole) return maskingSecrets(at.text);
  return ScriptReader::line(0, base::bytesOf(masked)).text;
}

}  // namespace tarvik
