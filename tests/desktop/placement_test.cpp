// SPDX-License-Identifier: GPL-3.0-or-later
// Where a framed window goes on a screen: centred where it fits, else at the start of the
// available area, whatever the panels take of the screen.
#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "desktop/window_placement.h"

namespace {

struct Case {
    const char* name;
    QPoint centred;
    QSize frame;
    QPoint expected;
};

TEST(Reachable, CentresWhereItFitsAndKeepsTheCornerOnTheAvailableArea) {
    // A 320 × 240 screen with a panel of 24 pixels along its top and 30 along its left.
    const QRect screen(0, 0, 320, 240);
    const QRect available(30, 24, 290, 216);
    for (const Case& c : {
             Case{"fits", {83, 2}, {154, 235}, {83, 2}},
             Case{"too_high", {19, -62}, {282, 363}, {19, 24}},
             Case{"too_wide_and_high", {-93, -62}, {506, 363}, {30, 24}},
             Case{"as_high_as_the_screen", {10, 0}, {100, 240}, {10, 0}},
             Case{"one_pixel_too_wide", {0, 50}, {321, 100}, {30, 50}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktop::Reachable(c.centred, c.frame, screen, available), c.expected);
    }
}

}  // namespace
