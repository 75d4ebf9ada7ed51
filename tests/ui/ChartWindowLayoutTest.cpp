// SPDX-License-Identifier: GPL-3.0-or-later
// The value axis of the chart windows: round numbers, a whole number at every tick.
#include <gtest/gtest.h>

#include <QValueAxis>
#include <cmath>
#include <ostream>

#include "ui/ChartWindowLayout.h"

namespace {

struct Span {
  qreal low, high;
};

void PrintTo(const Span& span, std::ostream* out) { *out << span.low << " to " << span.high; }

class WholeNumberAxis : public testing::TestWithParam<Span> {};

TEST_P(WholeNumberAxis, SpansTheBarsWithAWholeNumberAtEveryTick) {
  const auto [low, high] = GetParam();
  QValueAxis axis;
  ui::SpanWholeNumbers(axis, low, high);
  EXPECT_LE(axis.min(), low);
  EXPECT_GE(axis.max(), high);
  ASSERT_GE(axis.tickCount(), 2);
  const qreal step = (axis.max() - axis.min()) / (axis.tickCount() - 1);
  EXPECT_GE(step, 1);
  for (int tick = 0; tick < axis.tickCount(); ++tick) {
    const qreal value = axis.min() + tick * step;
    EXPECT_EQ(value, std::round(value)) << "tick " << tick;
  }
}

INSTANTIATE_TEST_SUITE_P(Spans, WholeNumberAxis,
                         testing::Values(Span{0, 1}, Span{0, 3}, Span{-1, 2}, Span{0, 0},
                                         Span{-35, 1525}, Span{-100, 400}, Span{0, 7}));

}  // namespace
