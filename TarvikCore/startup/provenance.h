#ifndef TARVIK_TARVIKCORE_STARTUP_PROVENANCE_H_
#define TARVIK_TARVIKCORE_STARTUP_PROVENANCE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/json.h"

namespace tarvik {

// Where a file came from: the installer package that put it on disk and when, and the app that
// downloaded it and when. `installed` belongs to `package` and is only ever set with it.
//
// The parsers read texts that come from the Mac being inspected (the receipt tool's output and
// the quarantine attribute); they never throw and never read past their input.
struct Provenance {
  // What the receipt tool says about one file.
  struct Receipt {
    std::string package;
    std::optional<base::Date> installed = {};

    friend bool operator==(const Receipt&, const Receipt&) = default;
  };

  // What the quarantine attribute says about one file.
  struct Download {
    std::optional<std::string> app = {};
    std::optional<base::Date> date = {};

    friend bool operator==(const Download&, const Download&) = default;
  };

  std::optional<std::string> package = {};
  std::optional<base::Date> installed = {};
  std::optional<std::string> app = {};
  std::optional<base::Date> downloaded = {};

  // This provenance with its gaps filled from `other`: the package moves with its date as a pair,
  // and the app and the download date each come from `other` only when missing here.
  Provenance merged(const std::optional<Provenance>& other) const;

  // Nothing but perhaps an install date is known.
  bool isEmpty() const;

  // The package and install date of the receipt tool's "--file-info" output: "key: value"
  // lines, the last of a repeated key winning. Nothing without a non-empty "pkgid"; the date
  // is "install-time" read as finite decimal Unix seconds.
  static std::optional<Receipt> receipt(std::string_view pkgutil);

  // The app and date of a quarantine text "flags;hex-unix-seconds;app;...". Nothing with fewer
  // than three fields or when neither the app nor the date can be read.
  static std::optional<Download> download(std::string_view quarantine);

  // All four fields in order; texts by canonical equivalence.
  friend bool operator==(const Provenance& a, const Provenance& b);
};

// The download mark of one file: the app that saved it, whether it came from the network, and
// the address it came from.
struct DownloadMark {
  std::optional<std::string> app = {};
  bool download = false;
  std::optional<std::string> whereFrom = {};

  // The mark of a file from its quarantine text and the first address of its where-from list;
  // nothing when both are absent. `download` is set by an address or by bit 0 of the
  // quarantine flags.
  static std::optional<DownloadMark> read(std::optional<std::string_view> quarantine,
                                          std::optional<std::string_view> whereFrom);

  // All three fields in order; texts by canonical equivalence.
  friend bool operator==(const DownloadMark& a, const DownloadMark& b);
};

}  // namespace tarvik

template <>
struct std::hash<tarvik::Provenance> {
  std::size_t operator()(const tarvik::Provenance& provenance) const;
};

template <>
struct std::hash<tarvik::DownloadMark> {
  std::size_t operator()(const tarvik::DownloadMark& mark) const;
};

// JSON form: "package", "installed", "app", "downloaded" in this order, absent fields left out.
// Every field may be missing or null when decoding; a value of the wrong type fails.
template <>
struct base::JsonCoding<tarvik::Provenance> {
  static Json encode(const tarvik::Provenance& provenance);
  static tarvik::Provenance decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_STARTUP_PROVENANCE_H_
