#ifndef TARVIK_RIMVALECORE_LEFTOVERS_REASON_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_REASON_H_

// Why a leftover belongs to an app: one of 31 cases, most carrying the evidence the rule
// matched. A different type from the reasons of startup items.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/enum_table.h"
#include "base/json.h"

namespace rimvale {

class Reason {
 public:
  // The cases in declaration order; what each carries is in the factories below.
  enum class Case {
    theApp,
    exactID,
    declaredInside,
    longerID,
    group,
    sharedGroup,
    quodlaneShared,
    makerChild,
    makerFolder,
    linkToBundle,
    crashReport,
    iCloud,
    documents,
    anotherCopy,
    namedLike,
    installerFile,
    launchLabel,
    programInside,
    associatedID,
    receiptListed,
    receiptOnly,
    appleData,
    leftover,
    knownApp,
    systemExtension,
    dockTile,
    installerOfInstalled,
    installerUnknown,
    receiptRecord,
    safariExtension,
    extensionIn,
  };
  // The shape of a case's payload.
  enum class Payload { none, text, list, threeTexts };
  static Payload payloadOf(Case kind);

  // The app bundle itself.
  static Reason theApp() { return Reason(Case::theApp); }
  // Named with the app's bundle identifier (the identifier matched).
  static Reason exactID(std::string id) { return Reason(Case::exactID, {std::move(id)}); }
  // Named after a part inside the app (the identifier or file name matched).
  static Reason declaredInside(std::string name) {
    return Reason(Case::declaredInside, {std::move(name)});
  }
  // Named with an identifier below the app's own that no other app has.
  static Reason longerID(std::string id) { return Reason(Case::longerID, {std::move(id)}); }
  // An app-group folder of the app that no other installed app uses.
  static Reason group(std::string id) { return Reason(Case::group, {std::move(id)}); }
  // Other installed apps use it too (their names).
  static Reason sharedGroup(std::vector<std::string> names) {
    return Reason(Case::sharedGroup, std::move(names));
  }
  // The folder the family's apps share, still used by the listed installed ones.
  static Reason quodlaneShared(std::vector<std::string> names) {
    return Reason(Case::quodlaneShared, std::move(names));
  }
  // This app's own part of its maker's folder (the maker folder's name).
  static Reason makerChild(std::string maker) {
    return Reason(Case::makerChild, {std::move(maker)});
  }
  static Reason makerFolder() { return Reason(Case::makerFolder); }
  static Reason linkToBundle() { return Reason(Case::linkToBundle); }
  static Reason crashReport() { return Reason(Case::crashReport); }
  static Reason iCloud() { return Reason(Case::iCloud); }
  static Reason documents() { return Reason(Case::documents); }
  // Another copy of the app, at that path, still uses it.
  static Reason anotherCopy(std::string path) {
    return Reason(Case::anotherCopy, {std::move(path)});
  }
  // Named like the app (the name matched).
  static Reason namedLike(std::string name) { return Reason(Case::namedLike, {std::move(name)}); }
  static Reason installerFile() { return Reason(Case::installerFile); }
  // Starts the launchd job with that label.
  static Reason launchLabel(std::string label) {
    return Reason(Case::launchLabel, {std::move(label)});
  }
  static Reason programInside() { return Reason(Case::programInside); }
  static Reason associatedID() { return Reason(Case::associatedID); }
  // Put there by the package (its identifier) and named with the app's identifier.
  static Reason receiptListed(std::string package) {
    return Reason(Case::receiptListed, {std::move(package)});
  }
  // Put there by the package (its identifier); other apps may use it.
  static Reason receiptOnly(std::string package) {
    return Reason(Case::receiptOnly, {std::move(package)});
  }
  static Reason appleData() { return Reason(Case::appleData); }
  // Named with an identifier that no installed app has.
  static Reason leftover(std::string id) { return Reason(Case::leftover, {std::move(id)}); }
  // Listed for the app by the maker (the source of the listing).
  static Reason knownApp(std::string source) { return Reason(Case::knownApp, {std::move(source)}); }
  static Reason systemExtension() { return Reason(Case::systemExtension); }
  static Reason dockTile() { return Reason(Case::dockTile); }
  // An installer of an app that is installed (its name).
  static Reason installerOfInstalled(std::string app) {
    return Reason(Case::installerOfInstalled, {std::move(app)});
  }
  static Reason installerUnknown() { return Reason(Case::installerUnknown); }
  // The system's record that the package (its identifier) was installed.
  static Reason receiptRecord(std::string package) {
    return Reason(Case::receiptRecord, {std::move(package)});
  }
  static Reason safariExtension() { return Reason(Case::safariExtension); }
  // That extension, installed in that browser profile.
  static Reason extensionIn(std::string extension, std::string browser, std::string profile) {
    return Reason(Case::extensionIn,
                  {std::move(extension), std::move(browser), std::move(profile)});
  }

  Case kind() const { return kind_; }
  // The payload's texts in order: none, the one text, the list, or the three texts.
  const std::vector<std::string>& payload() const { return texts_; }

  friend bool operator==(const Reason&, const Reason&) = default;

 private:
  friend struct base::JsonCoding<Reason>;

  explicit Reason(Case kind, std::vector<std::string> texts = {})
      : kind_(kind), texts_(std::move(texts)) {}

  Case kind_;
  std::vector<std::string> texts_;
};

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::Reason::Case> {
  using C = rimvale::Reason::Case;
  static constexpr std::array entries{
      std::pair{C::theApp, std::string_view("theApp")},
      std::pair{C::exactID, std::string_view("exactID")},
      std::pair{C::declaredInside, std::string_view("declaredInside")},
      std::pair{C::longerID, std::string_view("longerID")},
      std::pair{C::group, std::string_view("group")},
      std::pair{C::sharedGroup, std::string_view("sharedGroup")},
      std::pair{C::quodlaneShared, std::string_view("quodlaneShared")},
      std::pair{C::makerChild, std::string_view("makerChild")},
      std::pair{C::makerFolder, std::string_view("makerFolder")},
      std::pair{C::linkToBundle, std::string_view("linkToBundle")},
      std::pair{C::crashReport, std::string_view("crashReport")},
      std::pair{C::iCloud, std::string_view("iCloud")},
      std::pair{C::documents, std::string_view("documents")},
      std::pair{C::anotherCopy, std::string_view("anotherCopy")},
      std::pair{C::namedLike, std::string_view("namedLike")},
      std::pair{C::installerFile, std::string_view("installerFile")},
      std::pair{C::launchLabel, std::string_view("launchLabel")},
      std::pair{C::programInside, std::string_view("programInside")},
      std::pair{C::associatedID, std::string_view("associatedID")},
      std::pair{C::receiptListed, std::string_view("receiptListed")},
      std::pair{C::receiptOnly, std::string_view("receiptOnly")},
      std::pair{C::appleData, std::string_view("appleData")},
      std::pair{C::leftover, std::string_view("leftover")},
      std::pair{C::knownApp, std::string_view("knownApp")},
      std::pair{C::systemExtension, std::string_view("systemExtension")},
      std::pair{C::dockTile, std::string_view("dockTile")},
      std::pair{C::installerOfInstalled, std::string_view("installerOfInstalled")},
      std::pair{C::installerUnknown, std::string_view("installerUnknown")},
      std::pair{C::receiptRecord, std::string_view("receiptRecord")},
      std::pair{C::safariExtension, std::string_view("safariExtension")},
      std::pair{C::extensionIn, std::string_view("extensionIn")},
  };
};

// The case's position, then its texts; a list's count before its elements.
template <>
struct std::hash<rimvale::Reason> {
  std::size_t operator()(const rimvale::Reason& reason) const;
};

// JSON form: an object whose one member is named after the case and holds an object with the
// payload under "_0" (a text, or an array of texts for a list), and "_1" and "_2" for
// `extensionIn`; empty for a case without payload. On reading, members of other names are
// ignored, a count of case members other than one fails with "Invalid number of keys found,
// expected one.", and members inside the case object beyond its payload are ignored.
template <>
struct base::JsonCoding<rimvale::Reason> {
  static Json encode(const rimvale::Reason& reason);
  static rimvale::Reason decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_REASON_H_
