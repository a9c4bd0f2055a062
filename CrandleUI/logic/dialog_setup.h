#ifndef TARVIK_CRANDLEUI_LOGIC_DIALOG_SETUP_H_
#define TARVIK_CRANDLEUI_LOGIC_DIALOG_SETUP_H_

// What an open or save dialog asks for (`OpenAsk`, `SaveAsk`) and how a file dialog is set up
// for it: its mode, MIME filters from uniform type identifiers, starting folder, labels and
// whether it may create folders. Plain values and pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crandle::ui {

struct OpenAsk {
  bool folders = false;                   // folders only; else files only
  std::vector<std::string> types = {};    // uniform type identifiers; empty: any type
  bool multiple = false;                  // several items may be chosen
  std::optional<std::string> start = {};  // the folder to open in, a path
  std::optional<std::string> message = {};
  std::optional<std::string> prompt = {};  // the accept button's label
  bool canCreateFolders = true;

  friend bool operator==(const OpenAsk&, const OpenAsk&) = default;
};

struct SaveAsk {
  std::string name = {};                  // the proposed file name
  std::vector<std::string> types = {};    // uniform type identifiers; empty: any type
  std::optional<std::string> start = {};  // the folder to open in, a path

  friend bool operator==(const SaveAsk&, const SaveAsk&) = default;
};

struct DialogSetup {
  enum class Mode { existingFile, existingFiles, directory, saveFile };
  Mode mode = Mode::existingFile;
  std::vector<std::string> mimeFilters;  // empty: any type
  std::optional<std::string> directory;
  std::optional<std::string> title;
  std::optional<std::string> acceptLabel;
  std::optional<std::string> proposedName;
  bool readOnly = false;

  friend bool operator==(const DialogSetup&, const DialogSetup&) = default;
};

// The MIME type of a uniform type identifier from a small table; nothing when unknown.
std::optional<std::string> mimeTypeOf(std::string_view typeIdentifier);

// The known identifiers' MIME types in order, unknown ones dropped; empty (any type) when none
// is known.
std::vector<std::string> mimeFiltersOf(const std::vector<std::string>& types);

DialogSetup dialogSetup(const OpenAsk& ask);
DialogSetup dialogSetup(const SaveAsk& ask);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_DIALOG_SETUP_H_
