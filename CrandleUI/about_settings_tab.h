#ifndef TARVIK_CRANDLEUI_ABOUT_SETTINGS_TAB_H_
#define TARVIK_CRANDLEUI_ABOUT_SETTINGS_TAB_H_

// The About tab of a family app: who the app is (icon, name, version), what it does and what
// it sends, who sells it and its web page, how to reach support with the "Send a report"
// button, and the family's other apps with a download link each. Inside the settings shell it
// is glass cards under a header, elsewhere one centred column in the accent's ink. The other
// apps are loaded on a worker each time the tab comes on screen; links open only through the
// environment's MacCalls. All outside text is plain text. Main thread only.

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CrandleKit/catalog/vaskel_catalog.h"
#include "CrandleUI/diagnostics.h"
#include "CrandleUI/focus_ring.h"
#include "CrandleUI/logic/about_settings_tab.h"
#include "CrandleUI/logic/tokens.h"

namespace crandle::ui {

class AppContext;

// A text that opens an address when pressed, drawn in the accent's ink, underlined while the
// keyboard focuses it.
class LinkButton final : public QAbstractButton {
  Q_OBJECT

 public:
  LinkButton(const QString& title, std::string url, const FontSpec& font,
             QWidget* parent = nullptr);

  const std::string& url() const { return url_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string url_;
  FocusRing ring_{this};
};

class AboutSettingsTab final : public QWidget {
 public:
  using ReportFields = std::function<std::vector<ReportField>()>;

  struct Services {
    std::shared_ptr<const VaskelCatalog::Fetcher> fetcher;
    ReportServices report;

    static Services live();
  };

  AboutSettingsTab(std::shared_ptr<const AppContext> context, const QString& aboutLine,
                   std::optional<QString> privacyLine, bool showsOtherApps,
                   ReportFields reportFields, Services services = Services::live(),
                   QWidget* parent = nullptr);

  bool glass() const { return glass_; }
  const AboutBlocks& blocks() const { return blocks_; }
  const std::vector<VaskelCatalog::App>& others() const { return others_; }
  const std::optional<QString>& report() const { return report_; }
  // Makes a report now and shows it in the sheet, as the button does.
  void sendReport();

  // The pieces of the look shown now; null where it has none.
  QWidget* icon() const { return icon_; }
  QAbstractButton* reportButton() const { return reportButton_; }
  QWidget* supportBlock() const { return supportBlock_; }
  QWidget* othersBlock() const { return othersBlock_; }
  DiagnosticsSheet* sheet() const { return sheet_; }
  QWidget* lookWidget() const { return look_; }
  // Every link of the look, in order.
  std::vector<LinkButton*> links() const;

 protected:
  bool event(QEvent* event) override;

 private:
  void loadOthers();
  void remake();
  void rebuild();
  QWidget* glassLook();
  QWidget* plainLook();
  LinkButton* link(const QString& title, const std::string& url, const FontSpec& font,
                   QWidget* parent);

  std::shared_ptr<const AppContext> context_;
  ReportApp app_;
  QString aboutLine_;
  std::optional<QString> privacyLine_;
  bool showsOtherApps_;
  ReportFields reportFields_;
  Services services_;
  std::optional<QString> report_;
  std::vector<VaskelCatalog::App> others_;
  AboutBlocks blocks_;
  bool glass_ = false;
  QWidget* look_ = nullptr;
  QWidget* icon_ = nullptr;
  QAbstractButton* reportButton_ = nullptr;
  QWidget* supportBlock_ = nullptr;
  QWidget* othersBlock_ = nullptr;
  QPointer<DiagnosticsSheet> sheet_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_ABOUT_SETTINGS_TAB_H_
