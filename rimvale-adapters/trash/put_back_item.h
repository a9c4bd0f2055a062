#ifndef TARVIK_RIMVALE_ADAPTERS_TRASH_PUT_BACK_ITEM_H_
#define TARVIK_RIMVALE_ADAPTERS_TRASH_PUT_BACK_ITEM_H_

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/removal/trash.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {

// Puts a trashed item back on the Mac's disk, as the system and folder Trash both do: refused
// with fileWriteFileExists when anything lies at `original` (a dangling link included), with
// nothing made or moved; else the original's folder is made with its missing parents (the
// folders made stay when a later step fails) and the item is renamed there without replacing.
// Failures of the system calls come back as systemFailure.
RestoreResult putBackItem(const DiskFileSystem& disk, const ItemPath& trashed,
                          const ItemPath& original);

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_TRASH_PUT_BACK_ITEM_H_
