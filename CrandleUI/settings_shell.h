#ifndef TARVIK_CRANDLEUI_SETTINGS_SHELL_H_
#define TARVIK_CRANDLEUI_SETTINGS_SHELL_H_

// The body of a family app's settings window: a header with the app's icon, its name and a row
// of tab chips, and under it the chosen tab in a TabScroll. The shell is as wide as it is told
// and as tall as its tab, so the glass window that hosts it grows and shrinks with the tab;
// only a tab taller than the smallest screen allows scrolls, fading out over its last 24 px.
// Everything inside reads UiEnv::settingsGlass as true. The caller owns the chosen tab: the
// chips report a choice and the caller answers with setSelection, which destroys the old tab's
// widget and builds the new one. Main thread only.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "CrandleUI/chip_picker.h"
#include "CrandleUI/logic/settings_shell.h"

class QScrollArea;
class QVBoxLayout;

namespace crandle::ui {

class Backdrop;
class InkLabel;

// The available heights of every screen.
using ScreenHeights = std::function<std::vector<double>()>;
ScreenHeights liveScreenHeights();

// Holds one tab: a scroll view exactly as high as the tab while it fits, else as high as the
// limit, with the 32 px foot padding, the scroll bar and the fade only while it overflows. The
// measured height outlives a change of content.
class TabScroll final : public QWidget {
 public:
  TabScroll(ScreenHeights screens, QWidget* parent = nullptr);

  // Takes `content` over and destroys the content it held.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }
  // Where the fade takes its colours from: the backdrop the view lies on.
  void setFadeBackdrop(const QWidget* backdrop) { backdrop_ = backdrop; }
  // Runs after each change of the view's height.
  void onHeightChange(std::function<void()> changed) { changed_ = std::move(changed); }

  double measured() const { return height_; }
  double limit() const;
  TabScrollLook look() const { return tabScrollLook(height_, limit()); }
  QScrollArea* scrollArea() const { return scroll_; }
  QWidget* fade() const { return fade_; }
  // Measures the content again now (it does so by itself when the content's layout changes).
  void measure();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void apply();

  ScreenHeights screens_;
  QScrollArea* scroll_;
  QWidget* holder_;
  QVBoxLayout* holderLayout_;
  QWidget* fade_;
  QPointer<QWidget> content_;
  const QWidget* backdrop_ = nullptr;
  double height_ = 0;
  bool measuring_ = false;
  std::function<void()> changed_;
};

class SettingsShell final : public QWidget {
 public:
  struct Tab {
    std::string id;
    QString label;
  };
  // Builds a tab's widget inside `parent`.
  using Content = std::function<QWidget*(const std::string& tab, QWidget* parent)>;

  SettingsShell(const QString& name, std::vector<Tab> tabs, std::string selection, double width,
                Content content, ScreenHeights screens = liveScreenHeights(),
                QWidget* parent = nullptr);

  const std::string& selection() const { return selection_; }
  // Shows `tab` (a new widget); nothing when it is the one shown.
  void setSelection(const std::string& tab);
  // Hears a chip's choice; without a listener the shell follows the choice itself.
  void onSelect(std::function<void(const std::string&)> select) { onSelect_ = std::move(select); }

  QWidget* header() const { return header_; }
  QWidget* icon() const { return icon_; }
  InkLabel* nameLabel() const { return name_; }
  ChipPicker* chips() const { return chips_; }
  TabScroll* tabScroll() const { return scroll_; }
  Backdrop* backdrop() const { return backdrop_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void fitHeight();

  std::vector<Tab> tabs_;
  std::string selection_;
  Content content_;
  Backdrop* backdrop_;
  QWidget* header_;
  QWidget* icon_;
  InkLabel* name_;
  ChipPicker* chips_;
  TabScroll* scroll_;
  std::function<void(const std::string&)> onSelect_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_SETTINGS_SHELL_H_
