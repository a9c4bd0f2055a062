// One frame of the UI kit's glass window, 980 × 640 with its backdrop and the gallery's
// controls (more than twenty), while a spring runs, against the 16.7 ms frame of a 60 Hz
// display; and the time from creating the window to its first painted frame. Runs on Qt's
// offscreen platform, painting into the window's backing store as a desktop would.
//
//   tarvik-bench-glass-window [benchmark flags]
//   tarvik-bench-glass-window --frames=N
//
// The second form is for a profiler: it paints 30 frames, then N more inside `profiledFrames`,
// whose stacks a profile or a debugger's breakpoint can be narrowed to.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "CrandleUI/glass_window.h"
#include "CrandleUI/glow_switch.h"
#include "CrandleUI/logic/clock.h"
#include "CrandleUI/ui_env.h"
#include "bench/ratio_reporter.h"
#include "tools/crandle-gallery/gallery_scene.h"

namespace {

using namespace crandle::ui;

constexpr double kFrameMs = 1000.0 / 60;

// A window on the gallery page, shown, on a manual clock.
struct Scene {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  GlassWindow window{true, false};

  Scene() {
    // The pieces take their clock when they first move, so setting it after the show is in
    // time.
    window.show("Bench", QSize(980, 640), std::nullopt, std::nullopt,
                [] { return gallery::buildPage(gallery::kitSections()); });
    UiEnv::setClock(window.window(), clock);
    window.window()->repaint();
    QApplication::processEvents();
  }

  int controls() const { return window.window()->findChildren<QAbstractButton*>().size(); }
};

// Paints `frames` frames of a running spring, a fresh one every 20 frames.
void paintFrames(Scene& scene, GlowSwitch& toggle, int frames, int& frame) {
  for (int end = frame + frames; frame < end; ++frame) {
    if (frame % 20 == 0) toggle.toggle();
    scene.clock->advance(1.0 / 60);
    scene.window.window()->repaint();
  }
}

void frameOfARunningSpring(benchmark::State& state) {
  Scene scene;
  GlowSwitch* toggle = scene.window.window()->findChild<GlowSwitch*>();
  int frame = 0;
  for (auto _ : state) paintFrames(scene, *toggle, 1, frame);
  state.counters["controls"] = scene.controls();
}

// The frames a profiler measures; kept out of line so that it can be named.
[[gnu::noinline]] void profiledFrames(Scene& scene, GlowSwitch& toggle, int frames, int& frame) {
  paintFrames(scene, toggle, frames, frame);
}

// "--frames=N": 30 frames to settle, then N frames inside `profiledFrames`.
int profile(int frames) {
  Scene scene;
  GlowSwitch* toggle = scene.window.window()->findChild<GlowSwitch*>();
  int frame = 0;
  paintFrames(scene, *toggle, 30, frame);
  QElapsedTimer elapsed;
  elapsed.start();
  profiledFrames(scene, *toggle, frames, frame);
  std::printf("%d frames: %.2f ms each\n", frames,
              static_cast<double>(elapsed.nsecsElapsed()) / 1e6 / frames);
  return 0;
}

void windowToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer elapsed;
    elapsed.start();
    auto scene = std::make_unique<Scene>();
    state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  constexpr std::string_view kFrames = "--frames=";
  if (argc == 2 && std::string_view(argv[1]).starts_with(kFrames))
    return profile(std::max(1, std::atoi(argv[1] + kFrames.size())));
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("GlassWindowFrame", frameOfARunningSpring)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("GlassWindowFirstFrame", windowToFirstFrame)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(10);
  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& times = reporter.times();
  if (times.count("GlassWindowFrame"))
    std::printf("frame / 16.7 ms = %.3f (goal: below 0.25)\n",
                times.at("GlassWindowFrame") / kFrameMs);
  if (times.count("GlassWindowFirstFrame"))
    std::printf("window to first frame = %.1f ms (goal: below 300 ms)\n",
                times.at("GlassWindowFirstFrame"));
  benchmark::Shutdown();
  return 0;
}
