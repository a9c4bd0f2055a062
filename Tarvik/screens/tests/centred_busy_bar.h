/*
 * One inline check for the screen tests: it finds the busy bar below a holder and stops at the
 * first mismatch, so a failed expectation prints the sentence, width or position it found. It
 * reads geometry as it stands, so the layout must have run before the call.
 */
#ifndef TARVIK_TARVIK_SCREENS_TESTS_CENTRED_BUSY_BAR_H_
#define TARVIK_TARVIK_SCREENS_TESTS_CENTRED_BUSY_BAR_H_

// Whether a screen's busy holder shows its bar with the sentence, as wide as the holder
// allows up to `width`, centred both ways.

#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>

#include "CrandleUI/busy_bar.h"

namespace tarvik::screens::testing {

inline ::testing::AssertionResult showsCentredBusyBar(const QWidget* holder, int width,
                                                      const QString& sentence) {
  if (holder == nullptr) return ::testing::AssertionFailure() << "no busy bar";
  const auto* bar = holder->findChild<crandle::ui::BusyBar*>();
  if (bar == nullptr || !bar->isVisibleTo(holder->window()))
    return ::testing::AssertionFailure() << "the bar is not shown";
  if (bar->sentence() != sentence)
    return ::testing::AssertionFailure() << "it says " << bar->sentence().toStdString();
  const QRect frame(bar->mapTo(holder, QPoint(0, 0)), bar->size());
  // A `width` of 320 is expected whole in a holder 640 wide, but as 200 in one 200 wide.
  const int expected = std::min(width, holder->width());
  if (frame.width() != expected)
    return ::testing::AssertionFailure() << "it is " << frame.width() << " wide, not " << expected;
  // Whole-pixel centres round down: a bar 40 wide at x 30 in a holder 101 wide has its centre at
  // 49, the holder at 50.
  if (std::abs(frame.center().x() - holder->rect().center().x()) > 1 ||
      std::abs(frame.center().y() - holder->rect().center().y()) > 1)
    return ::testing::AssertionFailure()
           << "it stands off centre at " << frame.x() << "," << frame.y() << " in "
           << holder->width() << "×" << holder->height();
  return ::testing::AssertionSuccess();
}

}  // namespace tarvik::screens::testing

#endif  // TARVIK_TARVIK_SCREENS_TESTS_CENTRED_BUSY_BAR_H_
