#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_PAGE_HASHES_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_PAGE_HASHES_H_

#include "platform/code_signature/macho_file.h"

namespace platform {

// The strict check of a program file: every slice of `file` (each architecture of a universal
// file) has a well-formed signature whose primary code directory's page hashes match the
// slice's pages, by the directory's hash type and page size. A slice without a sound signature,
// a page that differs, or pages the directory covers that are missing at the end fail it, as
// does a file that is not code. Pages are read a run of up to 1 MiB at a time.
bool pageHashesHold(const FileBytes& file);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_PAGE_HASHES_H_
