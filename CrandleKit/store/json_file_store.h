#ifndef TARVIK_CRANDLEKIT_STORE_JSON_FILE_STORE_H_
#define TARVIK_CRANDLEKIT_STORE_JSON_FILE_STORE_H_

// One value kept as one JSON file (host path): compact, keys sorted by their bytes, dates as
// `IsoDate` texts. Saves are atomic; a file that no longer decodes is put aside beside itself
// as "<stem>.unreadable-yyyyMMdd-HHmmss.json" and logged (category "store", error level).
// Values; safe to copy to any thread. Two stores on one file are not coordinated.

#include <optional>
#include <string>

#include "base/json.h"

namespace crandle {

// The part of a store that does not depend on the value's type.
class JsonFile {
 public:
  enum class State { read, missing, couldNotRead, putAside };

  struct Contents {
    State state = State::missing;
    base::Json json;  // for `read`
  };

  JsonFile(std::string path, std::string subsystem);

  const std::string& path() const { return path_; }
  const std::string& subsystem() const { return subsystem_; }

  // The file's JSON; a missing file is silent, another read error is logged with the file's
  // name and errno, a file that is not JSON is put aside.
  Contents read() const;
  // Puts the file aside because it does not decode (`problem` names the error's kind and
  // place) and logs it. Never replaces another file.
  void putAside(const std::string& problem) const;
  // Writes `json` atomically, creating missing folders. Throws std::invalid_argument for NaN
  // and infinities, base::DecodeError for invalid UTF-8, std::system_error for the file
  // system's refusal; the old file then stays as it was.
  void write(const base::Json& json) const;
  // Deletes the file; every failure is ignored.
  void remove() const;

 private:
  std::string path_;
  std::string subsystem_;
};

template <class T>
class JSONFileStore {
 public:
  // What a read found: the value, or why there is none.
  struct Read {
    JsonFile::State state = JsonFile::State::missing;
    std::optional<T> value;
  };

  JSONFileStore(std::string path, std::string subsystem)
      : file_(std::move(path), std::move(subsystem)) {}

  const std::string& path() const { return file_.path(); }

  // The stored value, or nothing; never throws.
  std::optional<T> load() const { return read().value; }

  // As `load`, telling a missing file from one that could not be read, so a caller that saves
  // back can refuse to overwrite a file it could not read.
  Read read() const {
    JsonFile::Contents contents = file_.read();
    if (contents.state != JsonFile::State::read) return {contents.state, std::nullopt};
    try {
      return {JsonFile::State::read, base::fromJson<T>(contents.json)};
    } catch (const base::DecodeError& error) {
      file_.putAside(error.path().empty() ? error.problem()
                                          : error.path() + ": " + error.problem());
    }
    return {JsonFile::State::putAside, std::nullopt};
  }

  // Writes the value; throws as JsonFile::write.
  void save(const T& value) const { file_.write(base::toJson(value)); }

  void remove() const { file_.remove(); }

 private:
  JsonFile file_;
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_STORE_JSON_FILE_STORE_H_
