// SPDX-License-Identifier: GPL-3.0-or-later
// A secondary window opens beside its main window where the screen has room, and never past
// the screen's edge, on a small screen and on a large one.
#include "forms/WindowPlace.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct PlaceCase {
  const char* name;
  QRect available;
  QRect anchor;
  QSize frame;
  QRect expected;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class PlaceBeside : public testing::TestWithParam<PlaceCase> {};

// The work window's frame at its usual place, with a title bar of 29 pixels.
constexpr QRect Work(52, 30, 555, 424);
// A screen of 800 x 600 and one of 1920 x 1080, each with a panel of 32 pixels at the top.
constexpr QRect Small(0, 32, 800, 568);
constexpr QRect Large(0, 32, 1920, 1048);

TEST_P(PlaceBeside, OpensBesideTheAnchorAndInsideTheScreen) {
  const PlaceCase& c = GetParam();
  const QRect place = forms::PlaceBeside(c.frame, c.anchor, c.available);
  EXPECT_EQ(place, c.expected);
  EXPECT_TRUE(c.available.contains(place)) << "past a screen edge";
}

INSTANTIATE_TEST_SUITE_P(
    SmallAndLargeScreens, PlaceBeside,
    testing::Values(
        PlaceCase{"LargeScreenToTheRight", Large, Work, {722, 589}, {607, 32, 722, 589}},
        PlaceCase{"LargeScreenToTheLeftOfAWindowAtTheRightEdge",
                  Large,
                  {1300, 200, 555, 424},
                  {722, 589},
                  {578, 200, 722, 589}},
        PlaceCase{"LargeScreenTopKeptAboveTheBottomEdge",
                  Large,
                  {100, 900, 555, 424},
                  {722, 589},
                  {655, 491, 722, 589}},
        PlaceCase{"LargeScreenTallerThanTheScreenIsShrunk",
                  Large,
                  Work,
                  {722, 1300},
                  {607, 32, 722, 1048}},
        PlaceCase{"SmallScreenNoRoomBesideGoesToTheWiderSide",
                  Small,
                  Work,
                  {722, 589},
                  {78, 32, 722, 568}},
        PlaceCase{"SmallScreenWiderSideOnTheLeft",
                  Small,
                  {240, 40, 555, 424},
                  {300, 300},
                  {0, 40, 300, 300}},
        PlaceCase{
            "SmallScreenNarrowWindowFitsToTheRight", Small, Work, {190, 300}, {607, 32, 190, 300}},
        PlaceCase{
            "SmallScreenLargerThanTheScreenFillsIt", Small, Work, {1000, 900}, {0, 32, 800, 568}}),
    [](const testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

}  // namespace
