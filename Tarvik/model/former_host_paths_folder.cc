/*
 * Passes reads to the inner folder and parses, converts and writes back only a found file whose
 * bytes contain the host folder.
 */
#include "Tarvik/model/former_host_paths_folder.h"

#include "Tarvik/model/json_file_text.h"
#include "TarvikCore/app/former_host_paths.h"

namespace tarvik {

DataFolder::Read FormerHostPathsFolder::read(std::string_view name) const {
  Read read = inner_->read(name);
  if (read.status != Read::Status::found || read.bytes.find(hostFolder_) == std::string::npos)
    return read;
  auto json = base::parseJson(read.bytes);
  if (!json || !toMacPaths(*json, hostFolder_)) return read;
  auto text = jsonFileText(*json);
  // Without a storable text the file and the returned bytes stay as they were.
  if (!text) return read;
  // Stored converted at once, so the conversion is made once.
  inner_->write(name, *text);
  read.bytes = std::move(*text);
  return read;
}

}  // namespace tarvik
