#ifndef TARVIK_CRANDLEUI_DEFERRED_ICON_STYLE_H_
#define TARVIK_CRANDLEUI_DEFERRED_ICON_STYLE_H_

// The application's own style with its standard icons read only when first used. Qt's
// widgets ask for some as they are built (a menu bar's extension arrow), and reading the
// first picture file makes Qt load every image format plugin and the libraries behind them,
// which a window that never shows the arrow has no use for. An icon asked for with a style
// option is made at once, as the option lives only for the call. Main thread only.

#include <QProxyStyle>

namespace crandle::ui {

class DeferredIconStyle final : public QProxyStyle {
 public:
  // Over the style the application would have by default.
  DeferredIconStyle();

  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_DEFERRED_ICON_STYLE_H_
