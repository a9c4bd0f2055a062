/*
 * Translates open and save requests into one settings value for a file dialog. Both `dialogSetup`
 * forms turn the requested type identifiers into MIME filters through the same table and copy the
 * other values across; fields that a request does not set keep the defaults of `DialogSetup`.
 */
#include "CrandleUI/logic/dialog_setup.h"

#include <array>
#include <utility>

namespace crandle::ui {

std::optional<std::string> mimeTypeOf(std::string_view typeIdentifier) {
  // The size must equal the number of rows: more rows do not compile, and fewer leave empty pairs
  // at the end that the search would also compare.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTable{{
      {"public.plain-text", "text/plain"},
      {"public.utf8-plain-text", "text/plain"},
      {"public.text", "text/plain"},
      {"public.comma-separated-values-text", "text/csv"},
      {"public.json", "application/json"},
      {"public.xml", "application/xml"},
      {"public.html", "text/html"},
      {"com.adobe.pdf", "application/pdf"},
      {"public.png", "image/png"},
      {"public.jpeg", "image/jpeg"},
      {"public.tiff", "image/tiff"},
      {"public.zip-archive", "application/zip"},
      {"com.apple.property-list", "application/x-plist"},
      {"com.apple.disk-image", "application/x-apple-diskimage"},
      {"public.shell-script", "application/x-shellscript"},
      {"public.log", "text/x-log"},
  }};
  for (const auto& [identifier, mime] : kTable)
    if (identifier == typeIdentifier) return std::string(mime);
  return std::nullopt;
}

// Unknown types are left out, so a list of only unknown types gives no filters. Order is kept and
// repeats stay: plain text and UTF-8 plain text give "text/plain" twice.
std::vector<std::string> mimeFiltersOf(const std::vector<std::string>& types) {
  std::vector<std::string> filters;
  for (const std::string& type : types)
    if (auto mime = mimeTypeOf(type)) filters.push_back(std::move(*mime));
  return filters;
}

DialogSetup dialogSetup(const OpenAsk& ask) {
  DialogSetup setup;
  // Folders win over `multiple`: a request with both set gets the directory mode.
  setup.mode = ask.folders    ? DialogSetup::Mode::directory
               : ask.multiple ? DialogSetup::Mode::existingFiles
                              : DialogSetup::Mode::existingFile;
  setup.mimeFilters = mimeFiltersOf(ask.types);
  setup.directory = ask.start;
  setup.title = ask.message;
  setup.acceptLabel = ask.prompt;
  setup.readOnly = !ask.canCreateFolders;
  return setup;
}

DialogSetup dialogSetup(const SaveAsk& ask) {
  DialogSetup setup;
  setup.mode = DialogSetup::Mode::saveFile;
  setup.mimeFilters = mimeFiltersOf(ask.types);
  setup.directory = ask.start;
  setup.proposedName = ask.name;
  return setup;
}

}  // namespace crandle::ui
