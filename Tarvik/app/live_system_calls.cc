#include "Tarvik/app/live_system_calls.h"

#include <QUrl>

#include "CrandleKit/permissions/running_mac.h"
#include "CrandleUI/announce.h"
#include "mac-adapters/helper/root_helper_client.h"

namespace tarvik {

namespace {

MacActions macActionsOf(const platform::MacChoice& mac, const crandle::ui::MacCalls& calls) {
  const crandle::RunningMac running = crandle::RunningMac::of(mac);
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
              if (auto host = running.hostPathOf(file.string()))
                urls.push_back(QUrl::fromLocalFile(QString::fromStdString(*host)));
            }
            if (!urls.empty()) calls.reveal(urls);
          },
      .openPanel =
          [&calls, mac](const crandle::ui::OpenAsk& ask) {
            std::vector<rimvale::ItemPath> chosen;
            for (const QUrl& url : calls.openPanel(ask)) {
              if (auto path = macPathOfHost(mac, url.toLocalFile().toStdString()))
                chosen.emplace_back(*path);
            }
            return chosen;
          },
      .openLoginItems = [&calls] { calls.openLoginItems(); },
  };
}

}  // namespace

std::optional<std::string> macPathOfHost(const platform::MacChoice& mac, std::string_view host) {
  const std::string_view folder = mac.folder;
  if (host != folder && !(host.starts_with(folder) && host.substr(folder.size(), 1) == "/"))
    return std::nullopt;
  if (mac.kind == platform::MacChoice::Kind::demo) return std::string(host);
  const std::string_view rest = host.substr(folder.size());
  return rest.empty() ? std::string("/") : std::string(rest);
}

SystemCalls liveSystemCalls(const platform::MacChoice& mac, const crandle::ui::MacCalls& calls,
                            Notices& notices, MainLoop& loop) {
  const std::string folder = mac.folder;
  return {
      .mac = macActionsOf(mac, calls),
      .notify =
          [&notices, &loop](const std::string& id, const std::string& title,
                            const std::string& line) {
            loop.post([&notices, id, title, line] { notices.post(id, title, line); });
          },
      .announce =
          [](const std::string& text) { crandle::ui::Announce::say(QString::fromStdString(text)); },
      .helperStatus = [folder] { return RootHelperClient::status(folder); },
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
