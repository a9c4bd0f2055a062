/*
 * Sets up widgets for screenshot tests and checks their pixels. A Stage makes the application
 * first, then a root widget carrying its own clock and appearance. render() turns a widget into an
 * ARGB32 image, by way of its window once it is shown; over() and screened() work out the colour a
 * blend should give, and pixelNear() compares the two.
 */
#include "CrandleUI/testing/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <cstdlib>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/system_look.h"
#include "CrandleUI/ui_env.h"

// fontconfig keeps caches it never frees for the life of the process; LeakSanitizer reports
// them at exit of every program that draws text. Nothing of the project's is suppressed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace crandle::ui::testing {
namespace {

// A plain widget that fills itself with one colour.
class PlainRoot final : public QWidget {
 public:
  explicit PlainRoot(QColor color) : color_(color) {}

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

 private:
  QColor color_;
};

}  // namespace

void ensureApplication() {
  static QApplication* application = [] {
    // Must come before the QApplication, which picks its platform as it is constructed. The final
    // 0 keeps a value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication holds on to argc and argv by reference, so they are static and outlast this
    // lambda.
    static int argc = 1;
    static char name[] = "crandleui-test";
    static char* argv[] = {name, nullptr};
    auto* made = new QApplication(argc, argv);
    // Installed before any widget asks for SystemLook::current(), which would otherwise make a
    // look on the session bus.
    SystemLook::install(std::make_shared<SystemLook>(std::nullopt));
    return made;
  }();
  (void)application;
}

Stage::Stage(QSize size, AppearanceMatch appearance, Tone background)
    : clock_(std::make_shared<ManualClock>()), background_(background) {
  // Qt allows no QWidget before a QApplication exists, so this precedes the root.
  ensureApplication();
  root_ = std::make_unique<PlainRoot>(colorOf(background));
  root_->resize(size);
  UiEnv::setClock(root_.get(), clock_);
  UiEnv::setAppearance(root_.get(), appearance);
}

QColor Stage::background() const { return colorOf(background_); }

void Stage::show() {
  root_->show();
  QApplication::processEvents();
}

QImage render(QWidget& widget) {
  // A shown widget is read back from its window's backing store, exactly as it reaches the
  // screen; graphics effects are drawn there as on a desktop.
  if (widget.isVisible() && widget.window()->windowHandle()) {
    // Twice: a first paint may ask for shadows that the next one draws.
    for (int pass = 0; pass < 2; ++pass) {
      widget.window()->repaint();
      QCoreApplication::processEvents();
    }
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    QScreen* screen = widget.window()->windowHandle()->screen();
    const QPixmap shot = screen->grabWindow(widget.window()->winId(), at.x(), at.y(),
                                            widget.width(), widget.height());
    // A null grab falls through to drawing the widget directly.
    if (!shot.isNull()) return shot.toImage().convertToFormat(QImage::Format_ARGB32);
  }
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(1);
  image.fill(Qt::transparent);
  // DrawChildren without DrawWindowBackground leaves transparent whatever the widget itself does
  // not paint.
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image.convertToFormat(QImage::Format_ARGB32);
}

QString savePng(const QImage& image, const QString& name) {
  const char* folder = std::getenv("TARVIK_SCREENSHOTS");
  // An empty variable counts as unset.
  const QString dir = folder && *folder ? QString::fromUtf8(folder)
                                        : QDir::current().filePath(QStringLiteral("screenshots"));
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
  image.save(path);
  return path;
}

QColor over(const QColor& top, const QColor& bottom) {
  const double a = top.alphaF(), b = bottom.alphaF();
  // Qt colours are not premultiplied, so mix() weights each channel by alpha and divides by the
  // joint alpha. With both alphas 0.5, `out` is 0.75, and red 1 over red 0 gives 0.5 / 0.75, about
  // 0.67.
  const double out = a + b * (1 - a);
  // Two fully transparent colours would make mix() divide by zero.
  if (out <= 0) return QColor(0, 0, 0, 0);
  auto mix = [&](double t, double u) { return (t * a + u * b * (1 - a)) / out; };
  QColor result;
  result.setRgbF(static_cast<float>(mix(top.redF(), bottom.redF())),
                 static_cast<float>(mix(top.greenF(), bottom.greenF())),
                 static_cast<float>(mix(top.blueF(), bottom.blueF())), static_cast<float>(out));
  return result;
}

QColor screened(const QColor& top, const QColor& bottom) {
  const double a = top.alphaF();
  // Equals 1 - (1 - u)(1 - t * a), so it never darkens `bottom`: t, a and u all 0.5 give 0.5 +
  // 0.25 - 0.125 = 0.625. The result keeps the alpha of `bottom`.
  auto blend = [&](double t, double u) { return u + t * a - t * a * u; };
  QColor result;
  result.setRgbF(static_cast<float>(blend(top.redF(), bottom.redF())),
                 static_cast<float>(blend(top.greenF(), bottom.greenF())),
                 static_cast<float>(blend(top.blueF(), bottom.blueF())), bottom.alphaF());
  return result;
}

bool waitFor(const std::function<bool()>& done, double seconds) {
  QElapsedTimer elapsed;
  elapsed.start();
  // The condition is tested before the clock, so one that already holds succeeds even with zero
  // seconds, and one met during the last pass of events still counts.
  while (!done()) {
    if (elapsed.elapsed() > seconds * 1000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents();
  }
  return true;
}

QColor colorOf(const Tone& tone) { return qColor(tone); }

::testing::AssertionResult pixelNear(const QImage& image, QPoint point, const QColor& expected,
                                     int tolerance) {
  if (!image.rect().contains(point))
    return ::testing::AssertionFailure()
           << "(" << point.x() << ", " << point.y() << ") is outside the image";
  const QColor seen = image.pixelColor(point);
  // The worst single channel decides, not the sum: at tolerance 2, being off by 2 in all four
  // passes, while being off by 3 in one fails.
  const int worst = std::max(
      {std::abs(seen.red() - expected.red()), std::abs(seen.green() - expected.green()),
       std::abs(seen.blue() - expected.blue()), std::abs(seen.alpha() - expected.alpha())});
  auto describe = [](const QColor& c) {
    return c.name(QColor::HexRgb).toStdString() + "@" + std::to_string(c.alpha());
  };
  if (worst <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << point.x() << ", " << point.y() << ") is "
                                       << describe(seen) << ", expected " << describe(expected);
}

}  // namespace crandle::ui::testing
