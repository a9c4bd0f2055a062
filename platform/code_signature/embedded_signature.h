#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_EMBEDDED_SIGNATURE_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_EMBEDDED_SIGNATURE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.h"
#include "base/plist.h"
#include "platform/code_signature/code_directory.h"
#include "platform/code_signature/macho_file.h"

namespace platform {

// The code signature embedded in a Mach-O file, as read from its signature super-blob
// (magic 0xFADE0CC0): the code directory, the entitlements and the CMS signature.
struct EmbeddedSignature {
  enum class Status {
    none,        // not Mach-O code, or code without a signature
    unreadable,  // a signature is there, but its super-blob or its code directory cannot be read
    read,        // the code directory was read; `wellFormed` tells whether the rest holds
  };

  Status status = Status::none;
  CodeDirectory codeDirectory = {};    // the primary one (slot 0)
  base::Bytes codeDirectoryBlob = {};  // its blob as stored: what the CMS signature signs
  // The hash of every code directory that reads, the primary one first, then the alternate
  // ones by slot. The CMS signature signs the primary one and names the others by these hashes
  // in its hash-agility attributes (see SignerCheck::valid); only a directory the signature
  // covers so may be trusted to vouch for the pages of code, so any check of page hashes uses
  // the primary directory or an alternate one named there, never another.
  std::vector<DirectoryHash> directoryHashes = {};
  // The XML entitlements (slot 5) when they read as a dictionary.
  std::optional<base::PlistDictionary> entitlements = {};
  base::Bytes cms = {};  // the DER of the CMS signature (slot 0x10000); empty when there is none
  // Every code directory (the alternate ones of slots 0x1000 on too) has a sound hash table;
  // the requirements (slot 2), entitlements (slot 5) and DER entitlements (slot 7) each have
  // their blob's magic, and are there exactly when a code directory's special slot seals them,
  // with the hash it holds.
  bool wellFormed = false;
};

// Reads the signature of the code that is `slice` of `file` (see locateSignature for which
// parts are read). The blob index is checked whole: an entry outside the super-blob, a blob
// length that passes its end, more than 64 entries or a slot named twice make the signature
// unreadable. Neither the pages of code nor anything outside the signature is hashed.
EmbeddedSignature readEmbeddedSignature(const FileBytes& file, const CodeSlice& slice);
// The signature of the slice of a file held in memory that a Mac runs (see codeSlices): none
// when the file holds no code, unreadable for a universal file that no Mac runs.
EmbeddedSignature readEmbeddedSignature(std::span<const std::uint8_t> file);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_EMBEDDED_SIGNATURE_H_
