/*
 * Loads and saves pass through two file-local helpers that move raw bytes, while the log types do
 * the encoding; the merge touches no file, so its result still has to be saved.
 */
#include "Tarvik/model/activity_files.h"

namespace tarvik {

namespace {

// Every status but found becomes nullopt, so callers cannot tell a missing file from a failed
// read.
std::optional<base::Bytes> bytesOfFile(const DataFolder& folder, std::string_view name) {
  const DataFolder::Read read = folder.read(name);
  if (read.status != DataFolder::Read::Status::found) return std::nullopt;
  return base::bytesOf(read.bytes);
}

bool writeBytes(DataFolder& folder, std::string_view name, const base::Bytes& bytes) {
  return folder.write(name,
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

std::vector<LogEntry> loadActivityLog(const DataFolder& folder) {
  const auto bytes = bytesOfFile(folder, kLogFile);
  return bytes ? LogEntry::decodeAll(*bytes) : std::vector<LogEntry>();
}

bool saveActivityLog(DataFolder& folder, const std::vector<LogEntry>& log) {
  return writeBytes(folder, kLogFile, LogEntry::encodeAll(log));
}

UseLog loadUseLog(const DataFolder& folder) {
  return UseLog::load(bytesOfFile(folder, kUseLogFile));
}

bool saveUseLog(DataFolder& folder, const UseLog& log) {
  return writeBytes(folder, kUseLogFile, log.encode());
}

std::optional<UseLog> mergedUseSample(const UseLog& log, const LiveUse& sample, base::Date at) {
  UseLog merged = log;
  merged.record(sample, at);
  merged.prune(at);
  // Compared after both steps, on a copy: a sample that adds nothing still returns a log if
  // pruning removed something.
  if (merged == log) return std::nullopt;
  return merged;
}

}  // namespace tarvik
