// crandle-gallery: every piece of the UI kit in a glass window, for a person to look at (on a
// desktop, or under Xvfb). "--screenshot FILE" renders the window once on the offscreen
// platform and writes it as a PNG; "--dark", "--reduce-motion" and "--accent NAME" set the
// look first.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <string>

#include "CrandleKit/look/palette.h"
#include "CrandleUI/chip_picker.h"
#include "CrandleUI/glass_window.h"
#include "CrandleUI/glow_switch.h"
#include "CrandleUI/ui_env.h"
#include "tools/crandle-gallery/gallery_scene.h"

namespace {

struct Options {
  const char* screenshot = nullptr;
  bool dark = false;
  bool reduceMotion = false;
  std::string accent = "selvor";
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
      options.screenshot = argv[++i];
    else if (!std::strcmp(argv[i], "--dark"))
      options.dark = true;
    else if (!std::strcmp(argv[i], "--reduce-motion"))
      options.reduceMotion = true;
    else if (!std::strcmp(argv[i], "--accent") && i + 1 < argc)
      options.accent = argv[++i];
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  if (options.screenshot) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  using namespace crandle::ui;
  GlassWindow window(true, false);
  window.show(
      "Crandle gallery", QSize(980, 2150), [] { QApplication::quit(); }, std::nullopt,
      [] { return gallery::buildPage(gallery::kitSections()); });
  QWidget* frame = window.window();
  // Through the header's own controls, so they show the look they set.
  const crandle::AccentPair& accent = crandle::AccentPair::named(options.accent);
  frame->findChild<ChipPicker*>(gallery::kAccentPicker)->setSelection(std::string(accent.name));
  UiEnv::setAccent(frame, Accent(accent));
  frame->findChild<GlowSwitch*>(gallery::kDarkSwitch)->setChecked(options.dark);
  frame->findChild<GlowSwitch*>(gallery::kReduceMotionSwitch)->setChecked(options.reduceMotion);
  if (!options.screenshot) return application.exec();

  // Let the header's motions settle first.
  QElapsedTimer settling;
  settling.start();
  while (settling.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  frame->repaint();
  // Read back from the window's backing store: what reaches the screen.
  const QImage image = frame->windowHandle()->screen()->grabWindow(frame->winId()).toImage();
  if (!image.save(options.screenshot)) {
    std::fprintf(stderr, "crandle-gallery: cannot write %s\n", options.screenshot);
    return 1;
  }
  return 0;
}
