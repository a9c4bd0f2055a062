#include "mac-adapters/rules/yara_rules.h"

#include <yara.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/utf8.h"
#include "platform/shared_library.h"

namespace tarvik {
namespace {

// The functions of libyara called here. The program is not linked with it: the library and
// those it needs would be loaded by every start, and nothing before the first window matches.
struct Yara {
  decltype(&::yr_compiler_add_string) compiler_add_string;
  decltype(&::yr_compiler_create) compiler_create;
  decltype(&::yr_compiler_destroy) compiler_destroy;
  decltype(&::yr_compiler_get_rules) compiler_get_rules;
  decltype(&::yr_compiler_set_callback) compiler_set_callback;
  decltype(&::yr_compiler_set_include_callback) compiler_set_include_callback;
  decltype(&::yr_initialize) initialize;
  decltype(&::yr_rules_destroy) rules_destroy;
  decltype(&::yr_rules_load_stream) rules_load_stream;
  decltype(&::yr_rules_save_stream) rules_save_stream;
  decltype(&::yr_scanner_create) scanner_create;
  decltype(&::yr_scanner_destroy) scanner_destroy;
  decltype(&::yr_scanner_scan_mem_blocks) scanner_scan_mem_blocks;
  decltype(&::yr_scanner_scan_mem) scanner_scan_mem;
  decltype(&::yr_scanner_set_callback) scanner_set_callback;
  decltype(&::yr_scanner_set_flags) scanner_set_flags;
  decltype(&::yr_scanner_set_timeout) scanner_set_timeout;
};

// libyara, loaded and set up on the first compile, never torn down (matchers may live until
// exit); nothing when it or one of its functions is missing or it cannot start.
const std::optional<Yara>& loadedYara() {
  static const std::optional<Yara> made = []() -> std::optional<Yara> {
    const std::optional<platform::SharedLibrary> library =
        platform::SharedLibrary::load("libyara.so.9");
    if (!library) return std::nullopt;
    Yara api{};
    const bool complete =
        library->find(api.compiler_add_string, "yr_compiler_add_string") &&
        library->find(api.compiler_create, "yr_compiler_create") &&
        library->find(api.compiler_destroy, "yr_compiler_destroy") &&
        library->find(api.compiler_get_rules, "yr_compiler_get_rules") &&
        library->find(api.compiler_set_callback, "yr_compiler_set_callback") &&
        library->find(api.compiler_set_include_callback, "yr_compiler_set_include_callback") &&
        library->find(api.initialize, "yr_initialize") &&
        library->find(api.rules_destroy, "yr_rules_destroy") &&
        library->find(api.rules_load_stream, "yr_rules_load_stream") &&
        library->find(api.rules_save_stream, "yr_rules_save_stream") &&
        library->find(api.scanner_create, "yr_scanner_create") &&
        library->find(api.scanner_destroy, "yr_scanner_destroy") &&
        library->find(api.scanner_scan_mem_blocks, "yr_scanner_scan_mem_blocks") &&
        library->find(api.scanner_scan_mem, "yr_scanner_scan_mem") &&
        library->find(api.scanner_set_callback, "yr_scanner_set_callback") &&
        library->find(api.scanner_set_flags, "yr_scanner_set_flags") &&
        library->find(api.scanner_set_timeout, "yr_scanner_set_timeout");
    if (!complete || api.initialize() != ERROR_SUCCESS) return std::nullopt;
    return api;
  }();
  return made;
}

bool engineReady() { return loadedYara().has_value(); }

// Only once `engineReady()` said yes: every scanner and rules object comes from a compile.
const Yara& yara() { return *loadedYara(); }

struct CompilerDeleter {
  void operator()(YR_COMPILER* compiler) const { yara().compiler_destroy(compiler); }
};

// The first error the compiler reports, with its line.
void keepFirstError(int level, const char* /*file*/, int line, const YR_RULE* /*rule*/,
                    const char* message, void* context) {
  auto& error = *static_cast<std::string*>(context);
  if (level == YARA_ERROR_LEVEL_ERROR && error.empty())
    error = "line " + std::to_string(line) + ": " + (message != nullptr ? message : "error");
}

std::string orUnknown(std::string message) {
  return message.empty() ? "the rules engine refused the rules" : message;
}

// A stream over bytes in memory: writes append, reads go on from the last read.
struct MemoryStream {
  std::string bytes;
  std::size_t read = 0;

  static std::size_t write(const void* data, std::size_t size, std::size_t count, void* self) {
    static_cast<MemoryStream*>(self)->bytes.append(static_cast<const char*>(data), size * count);
    return count;
  }
  static std::size_t readSome(void* data, std::size_t size, std::size_t count, void* self) {
    auto& stream = *static_cast<MemoryStream*>(self);
    if (size == 0) return 0;
    const std::size_t whole = std::min(count, (stream.bytes.size() - stream.read) / size);
    std::memcpy(data, stream.bytes.data() + stream.read, whole * size);
    stream.read += whole * size;
    return whole;
  }
};

// The compiler's buffers grow by doubling from 1 MiB, and the engine zeroes each in full, so
// freshly compiled rules keep several MiB resident that they never use. Rules written out and
// read back hold only the bytes they use: the copy replaces the compiled rules, which stay as
// they are when the copy cannot be made.
YR_RULES* compacted(YR_RULES* rules) {
  MemoryStream stream;
  YR_STREAM out{.user_data = &stream, .read = nullptr, .write = MemoryStream::write};
  if (yara().rules_save_stream(rules, &out) != ERROR_SUCCESS) return rules;
  YR_STREAM in{.user_data = &stream, .read = MemoryStream::readSome, .write = nullptr};
  YR_RULES* copy = nullptr;
  if (yara().rules_load_stream(&in, &copy) != ERROR_SUCCESS || copy == nullptr) return rules;
  yara().rules_destroy(rules);
  return copy;
}

// The parts of a file as the engine's blocks: each at its offset in the file, the file's size
// told apart from the parts'. The engine walks the blocks again while it judges conditions, so
// every part stays valid for the whole scan.
class FileBlocks {
 public:
  FileBlocks(std::span<const FilePart> parts, std::int64_t size)
      : size_(static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0))) {
    static const std::uint8_t kNothing = 0;
    for (const FilePart& part : parts)
      blocks_.push_back(YR_MEMORY_BLOCK{
          .size = part.bytes.size(),
          .base = static_cast<std::uint64_t>(std::max<std::int64_t>(part.offset, 0)),
          .context = const_cast<std::uint8_t*>(part.bytes.empty() ? &kNothing : part.bytes.data()),
          .fetch_data = fetch});
    iterator_ = YR_MEMORY_BLOCK_ITERATOR{
        .context = this, .first = first, .next = next, .file_size = fileSize, .last_error = 0};
  }
  FileBlocks(const FileBlocks&) = delete;
  FileBlocks& operator=(const FileBlocks&) = delete;

  YR_MEMORY_BLOCK_ITERATOR* iterator() { return &iterator_; }

 private:
  static FileBlocks& of(YR_MEMORY_BLOCK_ITERATOR* iterator) {
    return *static_cast<FileBlocks*>(iterator->context);
  }
  static YR_MEMORY_BLOCK* at(YR_MEMORY_BLOCK_ITERATOR* iterator, std::size_t index) {
    FileBlocks& blocks = of(iterator);
    blocks.at_ = index;
    iterator->last_error = ERROR_SUCCESS;
    return index < blocks.blocks_.size() ? &blocks.blocks_[index] : nullptr;
  }
  static YR_MEMORY_BLOCK* first(YR_MEMORY_BLOCK_ITERATOR* iterator) { return at(iterator, 0); }
  static YR_MEMORY_BLOCK* next(YR_MEMORY_BLOCK_ITERATOR* iterator) {
    return at(iterator, of(iterator).at_ + 1);
  }
  static std::uint64_t fileSize(YR_MEMORY_BLOCK_ITERATOR* iterator) { return of(iterator).size_; }
  static const std::uint8_t* fetch(YR_MEMORY_BLOCK* block) {
    return static_cast<const std::uint8_t*>(block->context);
  }

  std::uint64_t size_;
  std::vector<YR_MEMORY_BLOCK> blocks_;
  std::size_t at_ = 0;
  YR_MEMORY_BLOCK_ITERATOR iterator_{};
};

int onScanMessage(YR_SCAN_CONTEXT* context, int message, void* data, void* user) {
  if (message == CALLBACK_MSG_RULE_MATCHING && data != nullptr && user != nullptr) {
    const auto& onMatch = *static_cast<const YaraRules::OnMatch*>(user);
    onMatch(YaraRules::Matched{.context = context, .rule = static_cast<YR_RULE*>(data)});
  }
  return CALLBACK_CONTINUE;
}

}  // namespace

YaraRules::~YaraRules() {
  for (YR_SCANNER* scanner : pool_) yara().scanner_destroy(scanner);
  if (rules_ != nullptr) yara().rules_destroy(rules_);
}

std::variant<std::shared_ptr<YaraRules>, RuleCompileFailure> YaraRules::compile(
    const std::string& text, int timeoutSeconds) {
  if (text.find('\0') != std::string::npos)
    return RuleCompileFailure{"the rule text holds a NUL byte"};
  if (!engineReady()) return RuleCompileFailure{"the rules engine could not start"};
  YR_COMPILER* made = nullptr;
  if (yara().compiler_create(&made) != ERROR_SUCCESS || made == nullptr)
    return RuleCompileFailure{"the rules engine could not make a compiler"};
  const std::unique_ptr<YR_COMPILER, CompilerDeleter> compiler(made);
  // Without an include callback the engine refuses every include statement.
  yara().compiler_set_include_callback(compiler.get(), nullptr, nullptr, nullptr);
  std::string error;
  yara().compiler_set_callback(compiler.get(), keepFirstError, &error);
  if (yara().compiler_add_string(compiler.get(), text.c_str(), nullptr) != 0)
    return RuleCompileFailure{orUnknown(error)};
  auto rules = std::make_shared<YaraRules>(timeoutSeconds);
  if (yara().compiler_get_rules(compiler.get(), &rules->rules_) != ERROR_SUCCESS ||
      rules->rules_ == nullptr) {
    rules->rules_ = nullptr;
    return RuleCompileFailure{orUnknown(error)};
  }
  rules->rules_ = compacted(rules->rules_);
  rules->count_ = rules->rules_->num_rules;
  return rules;
}

YR_SCANNER* YaraRules::takeScanner() const {
  {
    const base::MutexLock guard(lock_);
    if (!pool_.empty()) {
      YR_SCANNER* scanner = pool_.back();
      pool_.pop_back();
      return scanner;
    }
  }
  YR_SCANNER* scanner = nullptr;
  if (yara().scanner_create(rules_, &scanner) != ERROR_SUCCESS || scanner == nullptr)
    return nullptr;
  yara().scanner_set_timeout(scanner, timeoutSeconds_);
  return scanner;
}

void YaraRules::giveBack(YR_SCANNER* scanner) const {
  const base::MutexLock guard(lock_);
  pool_.push_back(scanner);
}

std::size_t YaraRules::idleScanners() const {
  const base::MutexLock guard(lock_);
  return pool_.size();
}

bool YaraRules::scan(std::span<const std::uint8_t> bytes, const OnMatch& onMatch,
                     Bytes where) const {
  return scanWith(onMatch, where, [bytes](YR_SCANNER* scanner) {
    static const std::uint8_t kNothing = 0;
    return yara().scanner_scan_mem(scanner, bytes.empty() ? &kNothing : bytes.data(), bytes.size());
  });
}

bool YaraRules::scanFile(std::span<const FilePart> parts, std::int64_t size,
                         const OnMatch& onMatch) const {
  FileBlocks blocks(parts, size);
  return scanWith(onMatch, Bytes::mayBeMapped, [&blocks](YR_SCANNER* scanner) {
    return yara().scanner_scan_mem_blocks(scanner, blocks.iterator());
  });
}

bool YaraRules::scanWith(const OnMatch& onMatch, Bytes where,
                         const std::function<int(YR_SCANNER*)>& scanning) const {
  YR_SCANNER* scanner = takeScanner();
  if (scanner == nullptr) return false;
  yara().scanner_set_flags(scanner, where == Bytes::held ? SCAN_FLAGS_NO_TRYCATCH : 0);
  // A pooled scanner is registered anew on every call, so matches land with this caller.
  yara().scanner_set_callback(scanner, onScanMessage, const_cast<OnMatch*>(&onMatch));
  const int result = scanning(scanner);
  giveBack(scanner);
  return result == ERROR_SUCCESS;
}

std::string YaraRules::name(const YR_RULE& rule) {
  if (rule.identifier == nullptr) return "rule";
  return base::repairUtf8(std::string_view(rule.identifier));
}

std::map<std::string, std::string> YaraRules::textMetadata(const YR_RULE& rule) {
  std::map<std::string, std::string> values;
  const YR_RULE* const entry = &rule;
  const YR_META* meta = nullptr;
  yr_rule_metas_foreach(entry, meta) {
    if (meta->identifier != nullptr && meta->type == META_TYPE_STRING && meta->string != nullptr)
      values.insert_or_assign(base::repairUtf8(std::string_view(meta->identifier)),
                              base::repairUtf8(std::string_view(meta->string)));
  }
  return values;
}

std::optional<std::int64_t> YaraRules::firstMatch(const Matched& matched) {
  std::optional<std::int64_t> first;
  const YR_STRING* string = nullptr;
  yr_rule_strings_foreach(matched.rule, string) {
    // libyara 4.2 keeps matches in a notebook beside their unaligned match data, so each one is
    // copied out before its fields are read.
    for (const void* at = matched.context->matches[string->idx].head; at != nullptr;) {
      YR_MATCH match;
      std::memcpy(&match, at, sizeof match);
      const std::int64_t offset = match.base + match.offset;
      if (!match.is_private && (!first || offset < *first)) first = offset;
      at = match.next;
    }
  }
  return first;
}

}  // namespace tarvik
