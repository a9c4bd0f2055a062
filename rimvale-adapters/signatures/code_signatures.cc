/*
 * Reads the code signature of a file, or of a bundle's main executable, and turns it into the
 * facts or the identity a caller wants. A path is first resolved to a program file, whose bytes go
 * to the signature reader through a window held in memory; both public questions start from that
 * same reading. No program to read gives nothing, while a program that exists but cannot be read
 * gives a status of its own, and the two lead to different answers. Nothing is kept between calls.
 */
#include "rimvale-adapters/signatures/code_signatures.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/plist.h"
#include "platform/code_signature/macho_file.h"
#include "platform/code_signature/signing_information.h"

namespace rimvale {
namespace {

using Status = platform::EmbeddedSignature::Status;

constexpr const char* kApplicationGroups = "com.apple.security.application-groups";

// Whether `name` names an entry of one folder, never a path into another.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// All or nothing: a single element that is no string empties the whole result, so a partial list
// is never reported.
std::vector<std::string> groupsOf(const std::optional<base::PlistDictionary>& entitlements) {
  if (!entitlements) return {};
  const auto found = entitlements->find(kApplicationGroups);
  if (found == entitlements->end() || !found->second.array()) return {};
  std::vector<std::string> groups;
  for (const base::PlistValue& group : *found->second.array()) {
    if (!group.string()) return {};
    groups.push_back(*group.string());
  }
  return groups;
}

// The parts of a file that the signature reader asks for, read through the file system. Each
// read fetches kWindow bytes or more, so the headers and load commands that follow the first
// part asked for usually come with it.
class FileParts {
 public:
  // One mebibyte, which is also the size of the first window.
  static constexpr std::uint64_t kWindow = 1024 * 1024;

  // The file system is held by reference and must outlive this object.
  FileParts(const FileSystem& fs, ItemPath path) : fs_(fs), path_(std::move(path)) {}

  // Whether the file's content can be read at all: a pipe or a device, which the file system
  // never opens, cannot; nor can a file it fails to open. Fetches the first window.
  bool readable() {
    auto first = fs_.readRange(path_, 0, kWindow);
    if (!first) return false;
    windowOffset_ = 0;
    window_ = std::move(*first);
    return true;
  }

  // Serves from the window when it can, else moves the window to the offset. With the first window
  // covering 0 to 1048576, a read of 2000 bytes at 1048000 finds only 576 there, so a new window
  // of one mebibyte is fetched from 1048000.
  std::optional<base::Bytes> read(std::uint64_t offset, std::uint64_t length) {
    if (!holds(offset, length)) fetch(offset, std::max(length, kWindow));
    // Tested again because the file may end before the range does, or the fetch may have failed; a
    // partial range is never returned.
    if (!holds(offset, length)) return std::nullopt;
    const auto start = window_.begin() + static_cast<std::ptrdiff_t>(offset - windowOffset_);
    return base::Bytes(start, start + static_cast<std::ptrdiff_t>(length));
  }

 private:
  bool holds(std::uint64_t offset, std::uint64_t length) const {
    // Written with subtractions because offset + length could wrap around. Each one is guarded by
    // the comparison before it, so none goes below zero.
    return offset >= windowOffset_ && offset - windowOffset_ <= window_.size() &&
           length <= window_.size() - (offset - windowOffset_);
  }

  void fetch(std::uint64_t offset, std::uint64_t length) {
    // The old window is replaced even when the read fails; an empty one then takes its place, and
    // no read of one byte or more can be served from it.
    windowOffset_ = offset;
    window_ =
        fs_.readRange(path_, offset, static_cast<std::size_t>(length)).value_or(base::Bytes());
  }

  const FileSystem& fs_;
  const ItemPath path_;
  std::uint64_t windowOffset_ = 0;
  base::Bytes window_;
};

SignatureFacts::State stateOf(const platform::SigningInformation& information) {
  // Validity is looked at first, so an ad hoc signature that does not hold is broken, not ad hoc.
  if (!information.valid) return SignatureFacts::State::broken;
  return information.adHoc ? SignatureFacts::State::adHoc : SignatureFacts::State::signed_;
}

}  // namespace

// In the initializers the name outside the parentheses is the member and the one inside is the
// parameter.
CodeSignatures::CodeSignatures(std::shared_ptr<const FileSystem> fs,
                               platform::SigningAnchors anchors)
    : fs(std::move(fs)), anchors(std::move(anchors)) {}

std::optional<ItemPath> CodeSignatures::executableOf(const ItemPath& bundle) const {
  const ItemPath contents = bundle.appending("Contents");
  // A link below the bundle could lead anywhere: the executable's folders must be its own.
  auto info = fs->isFolder(contents) ? fs->plist(contents.appending("Info.plist")) : std::nullopt;
  ItemPath folder = contents.appending("MacOS");
  // Without a readable Contents/Info.plist the flat layout is tried, with Info.plist and the
  // executable directly in the bundle. The folder changes together with the source of the name, so
  // the two layouts are never mixed.
  if (!info) {
    info = fs->plist(bundle.appending("Info.plist"));
    folder = bundle;
  }
  if (!info || !fs->isFolder(folder)) return std::nullopt;
  const auto name = info->find("CFBundleExecutable");
  // The name comes from the bundle and is not to be relied on: "../x" or "a/b" would lead out of
  // the folder, so it gives no executable.
  if (name == info->end() || !name->second.string() || !isPlainName(*name->second.string())) {
    return std::nullopt;
  }
  return folder.appending(*name->second.string());
}

std::optional<platform::SigningInformation> CodeSignatures::signingOf(const ItemPath& path) const {
  // A folder is taken as a bundle and any other path as the program itself.
  const std::optional<ItemPath> program = fs->isFolder(path) ? executableOf(path) : path;
  const auto node = program ? fs->node(*program) : std::nullopt;
  // A negative size is refused here because it is converted to an unsigned number below, where -1
  // would become a huge size.
  if (!node || node->kind != Node::Kind::file || node->bytes < 0) return std::nullopt;

  // Shared because the callback may be copied; the copies then use one window instead of fetching
  // their own.
  const auto parts = std::make_shared<FileParts>(*fs, *program);
  // Must come before the reader runs: it fills the first window and singles out content that
  // cannot be read. The signature method reports that status as broken, whereas returning nothing
  // would come out as unsigned.
  if (!parts->readable()) return platform::SigningInformation{.status = Status::unreadable};
  const platform::FileBytes file{.size = static_cast<std::uint64_t>(node->bytes),
                                 .read = [parts](std::uint64_t offset, std::uint64_t length) {
                                   return parts->read(offset, length);
                                 }};
  return platform::readSigningInformation(file, anchors);
}

std::optional<platform::CodeIdentity> CodeSignatures::identity(const ItemPath& path) const {
  const std::optional<platform::SigningInformation> read = signingOf(path);
  return read ? platform::codeIdentity(*read) : std::nullopt;
}

SignatureFacts CodeSignatures::signature(const ItemPath& path) const {
  // Not const, because the strings are moved out of it below.
  std::optional<platform::SigningInformation> read = signingOf(path);
  if (!read) return SignatureFacts::unsigned_;
  platform::SigningInformation& information = *read;
  switch (information.status) {
    case Status::none:
      return SignatureFacts::unsigned_;
    case Status::unreadable:
      return SignatureFacts{.state = SignatureFacts::State::broken};
    case Status::read:
      break;
  }
  // Reached only when a signature was read. The groups are filled in whatever the state is, so a
  // broken signature still carries them. The identifier is given for Apple's code alone, and only
  // when it is not empty. Notarization is not looked at here, so that field is false in every
  // result.
  return SignatureFacts{.state = stateOf(information),
                        .teamID = std::move(information.teamID),
                        .signer = std::move(information.signer),
                        .isApple = information.apple,
                        .notarized = false,
                        .groups = groupsOf(information.entitlements),
                        .identifier = information.apple && !information.identifier.empty()
                                          ? std::optional(std::move(information.identifier))
                                          : std::nullopt};
}

}  // namespace rimvale
