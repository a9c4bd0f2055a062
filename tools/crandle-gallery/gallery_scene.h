#ifndef TARVIK_TOOLS_CRANDLE_GALLERY_GALLERY_SCENE_H_
#define TARVIK_TOOLS_CRANDLE_GALLERY_GALLERY_SCENE_H_

// The gallery's page: a header of switches (accent, dark, Reduce Motion) and one card per
// section of kit pieces, in two columns. Later parts of the kit add their sections to
// `kitSections`.

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace crandle::ui::gallery {

// The object names of the header's accent picker and its two switches.
inline constexpr const char* kAccentPicker = "gallery.accent";
inline constexpr const char* kDarkSwitch = "gallery.dark";
inline constexpr const char* kReduceMotionSwitch = "gallery.reduceMotion";

// One card of the page: a heading and what goes in the card.
struct Section {
  QString title;
  std::function<QWidget*()> build;
};

// The kit's sections, in the order shown.
std::vector<Section> kitSections();

// The whole page. Its switches set the environment of the window the page is shown in.
QWidget* buildPage(const std::vector<Section>& sections);

}  // namespace crandle::ui::gallery

#endif  // TARVIK_TOOLS_CRANDLE_GALLERY_GALLERY_SCENE_H_
