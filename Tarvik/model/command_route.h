#ifndef TARVIK_TARVIK_MODEL_COMMAND_ROUTE_H_
#define TARVIK_TARVIK_MODEL_COMMAND_ROUTE_H_

// Where a click on one of the model's notifications leads, by the notification's identifier:
// "startup|" and an item's id, "download|" and a file's path, "scan" or "startup-many". Every
// identifier, one that names nothing too, then refreshes a stale look and shows the main window.

#include <string>
#include <string_view>
#include <variant>

namespace tarvik {

struct CommandRoute {
  // Select that startup item.
  struct StartupItem {
    std::string id;
    friend bool operator==(const StartupItem&, const StartupItem&) = default;
  };
  // Show that download's finding for review, or offer the file for a scan.
  struct Download {
    std::string path;
    friend bool operator==(const Download&, const Download&) = default;
  };
  // Show the scan area.
  struct Scan {
    friend bool operator==(const Scan&, const Scan&) = default;
  };
  // Show every startup item, not only the new ones.
  struct StartupMany {
    friend bool operator==(const StartupMany&, const StartupMany&) = default;
  };
  // Nothing beyond the main window.
  struct None {
    friend bool operator==(const None&, const None&) = default;
  };

  std::variant<None, StartupItem, Download, Scan, StartupMany> value;

  friend bool operator==(const CommandRoute&, const CommandRoute&) = default;
};

CommandRoute routeCommand(std::string_view identifier);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_COMMAND_ROUTE_H_
