#include "Tarvik/app/live_system_calls.h"

#include <QDesktopServices>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "CrandleKit/permissions/running_mac.h"
#include "CrandleUI/announce.h"
#include "RimvaleCore/removal/way_in.h"
#include "base/utf8.h"
#include "mac-adapters/helper/root_helper_client.h"
#include "platform/rooted_folder.h"
#include "platform/scheme_handler.h"

namespace tarvik {

namespace {

// Whether the host path `host` lies inside `folder` once "." and ".." are taken out and the
// links of its folders followed: a path read from a property list must not point the file
// manager at a place outside the Mac. The last name itself is left as it is (a link is shown,
// not followed).
bool liesInside(const std::string& folder, const std::string& host) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path normal = fs::path(host).lexically_normal();
  const fs::path root = fs::weakly_canonical(folder, error);
  if (error || !normal.has_filename()) return false;
  const fs::path parent = fs::weakly_canonical(normal.parent_path(), error);
  if (error) return false;
  const fs::path resolved = parent / normal.filename();
  const auto [rootEnd, at] =
      std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
  return rootEnd == root.end() && at != resolved.end();
}

// Where the file chooser opens when asked for no folder: the user's home on the Mac, else the
// Mac's top, never the folder the program was started from.
std::string openFolder(const crandle::RunningMac& running) {
  std::error_code error;
  const std::optional<std::string> home = running.hostPathOf(running.home);
  return home && std::filesystem::is_directory(*home, error) ? running.home : "/";
}

MacActions macActionsOf(const crandle::RunningMac& running, const crandle::ui::MacCalls& calls) {
  return {
      .open =
          [&calls](std::string_view link) {
            const QUrl url(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())),
                           QUrl::StrictMode);
            return url.isValid() && !url.scheme().isEmpty() && calls.open(url);
          },
      .reveal =
          [&calls, running](const std::vector<rimvale::ItemPath>& files) {
            std::vector<QUrl> urls;
            for (const rimvale::ItemPath& file : files) {
              const auto host = running.hostPathOf(file.string());
              if (host && liesInside(running.choice.folder, *host))
                urls.push_back(QUrl::fromLocalFile(QString::fromStdString(*host)));
            }
            // A path outside the Mac is refused, not missed.
            return urls.empty() || calls.reveal(urls);
          },
      .placeHere = [running](const rimvale::ItemPath& file) -> std::optional<std::string> {
        const auto host = running.hostPathOf(file.string());
        if (!host || !liesInside(running.choice.folder, *host)) return std::nullopt;
        return host;
      },
      .openPanel =
          [&calls, running](const crandle::ui::OpenAsk& ask) {
            crandle::ui::OpenAsk onHost = ask;
            onHost.start = running.hostPathOf(ask.start.value_or(openFolder(running)));
            MacActions::Chosen chosen;
            for (const QUrl& url : calls.openPanel(onHost)) {
              if (auto path = chosenMacPath(running.choice, url.toLocalFile().toStdString()))
                chosen.items.emplace_back(*path);
              else
                chosen.leftOut = true;
            }
            return chosen;
          },
      // The Mac's Login Items live in its System Settings, which nothing here can open; this
      // computer's own autostart settings are another thing.
      .openLoginItems = nullptr,
      // Asked when a hand-off could show, so GIO loads only then; the answer stands for the
      // run, as installing the tool later is rare.
      .hasSibling =
          [] {
            static const bool installed =
                platform::hasSchemeHandler(std::string(rimvale::WayIn::scheme));
            return installed;
          },
      .openSibling =
          [](std::string_view link) {
            const QUrl url(QString::fromUtf8(link.data(), static_cast<int>(link.size())));
            if (url.scheme().toStdString() != rimvale::WayIn::scheme) return false;
            return QDesktopServices::openUrl(url);
          },
  };
}

}  // namespace

std::optional<std::string> macPathOfHost(const platform::MacChoice& mac, std::string_view host) {
  const std::string_view folder = mac.folder;
  if (host != folder && !(host.starts_with(folder) && host.substr(folder.size(), 1) == "/"))
    return std::nullopt;
  const std::string_view rest = host.substr(folder.size());
  return rest.empty() ? std::string("/") : std::string(rest);
}

std::optional<std::string> chosenMacPath(const platform::MacChoice& mac, std::string_view host) {
  std::optional<std::string> path = macPathOfHost(mac, host);
  if (!path) return std::nullopt;
  const crandle::RunningMac running = crandle::RunningMac::of(mac);
  const std::optional<platform::RootedFolder> folder = running.folder();
  const std::optional<std::string> relative = running.relativeOf(*path);
  const std::optional<std::string> real =
      folder && relative ? folder->resolved(*relative) : std::nullopt;
  return real ? "/" + base::repairUtf8(*real) : path;
}

SystemCalls liveSystemCalls(const crandle::RunningMac& running, const crandle::ui::MacCalls& calls,
                            Notices& notices, MainLoop& loop) {
  const std::string folder = running.choice.folder;
  return {
      .mac = macActionsOf(running, calls),
      .notify =
          [&notices, &loop](const std::string& id, const std::string& title,
                            const std::string& line) {
            loop.post([&notices, id, title, line] { notices.post(id, title, line); });
          },
      .announce =
          [](const std::string& text) { crandle::ui::Announce::say(QString::fromStdString(text)); },
      .helperStatus = [folder] { return RootHelperClient::status(folder); },
      .helperBlockedBy = [folder] { return RootHelperClient::blockedBy(folder); },
      .helperTurnOn = [folder]() -> std::optional<std::string> {
        try {
          RootHelperClient::turnOn(folder);
          return std::nullopt;
        } catch (const HelperSetupError& error) {
          return error.what();
        }
      },
      .helperSend =
          [](const RootHelperRequest& request) {
            return RootHelperClient::send(request, RootHelperClient::kTimeout);
          },
      .notifyState = [&notices](auto done) { notices.readState(std::move(done)); },
      .notifyAsk = [&notices](auto done) { notices.ask(std::move(done)); },
      .notifyFailed = [&notices] { return notices.failed(); },
      .watchNotify = [&notices](auto changed) { notices.watch(std::move(changed)); },
  };
}

}  // namespace tarvik
