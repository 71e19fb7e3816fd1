// SPDX-License-Identifier: GPL-3.0-or-later
// How the About box looks: the hand-drawn brace, frames and rules at their pixels, and
// every text inside its box with the fonts this machine has.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs/dlgAbout.h"

namespace {

using dialogs::dlgAbout;

// A patch of the dialog drawn as text: # for the window-text colour, . for white.
struct Picture {
    const char* name;
    int left, top;
    std::vector<std::string> rows;
};

void PrintTo(const Picture& p, std::ostream* os) {
    *os << p.name;
}

class Drawing : public testing::TestWithParam<Picture> {};

TEST_P(Drawing, LinesSitOnTheirPixels) {
    dlgAbout dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();
    const QColor ink = dialog.palette().color(QPalette::WindowText);
    const Picture& expected = GetParam();

    std::vector<std::string> drawn;
    for (int row = 0; row < static_cast<int>(expected.rows.size()); ++row) {
        std::string line;
        for (int column = 0; column < static_cast<int>(expected.rows[0].size()); ++column) {
            const QColor pixel = image.pixelColor(expected.left + column, expected.top + row);
            line += pixel == ink ? '#' : pixel == Qt::white ? '.' : '?';
        }
        drawn.push_back(line);
    }
    EXPECT_EQ(drawn, expected.rows);
}

INSTANTIATE_TEST_SUITE_P(AboutBox, Drawing,
                         testing::Values(
                             // Line5 rising to the top of Shape1, Line1 going down.
                             Picture{"BraceTop",
                                     70,
                                     190,
                                     {
                                         "...................",
                                         "...................",
                                         "..........#.......#",
                                         ".........#........#",
                                         "........#.........#",
                                         ".......#..........#",
                                         "......#...........#",
                                         ".....#............#",
                                         "....#.............#",
                                         "...#..............#",
                                         "..#...............#",
                                         "..#...............#",
                                     }},
                             // Line1, Line3, Line4 and Line2 meeting at the point.
                             Picture{"BraceTip",
                                     62,
                                     262,
                                     {
                                         "..........#", "..........#", "..........#", ".........#.",
                                         "........#..", ".......#...", "......#....", ".....#.....",
                                         "....#......", "...#.......", "..#........", "...#.......",
                                         "....#......", ".....#.....", "......#....", ".......#...",
                                         "........#..", ".........#.", "..........#", "..........#",
                                     }},
                             // Line6 reaching the bottom row of Shape2.
                             Picture{"BraceBottom",
                                     70,
                                     358,
                                     {
                                         "..#...............#",
                                         "..#...............#",
                                         "..#...............#",
                                         "...#..............#",
                                         "....#.............#",
                                         ".....#............#",
                                         "......#...........#",
                                         ".......#..........#",
                                         "........#.........#",
                                         ".........#........#",
                                         "..........#.......#",
                                         "...................",
                                     }},
                             // Shape1's corner: 2295 x 1095 twips cover 153 x 73 pixels.
                             Picture{"FrameCorner",
                                     236,
                                     260,
                                     {
                                         "....#..",
                                         "....#..",
                                         "....#..",
                                         "....#..",
                                         "#####..",
                                         ".......",
                                         ".......",
                                     }},
                             // Line7 ends at 5040 twips, pixel 336.
                             Picture{"RuleEnd",
                                     332,
                                     86,
                                     {
                                         ".......",
                                         ".......",
                                         "#####..",
                                         ".......",
                                         ".......",
                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AboutLook, EveryTextFitsItsBox) {
    dlgAbout dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        EXPECT_TRUE(dialog.rect().contains(control->geometry())) << name.toStdString();
        auto* label = qobject_cast<QLabel*>(control);
        if (label && label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height())
                << name.toStdString() << " wraps onto too many lines";
        } else if (control->sizeHint().isValid()) {
            EXPECT_LE(control->sizeHint().width(), control->width()) << name.toStdString();
            EXPECT_LE(control->sizeHint().height(), control->height()) << name.toStdString();
        }
    }
    // The title is sized to its text and stays over the middle of the box.
    QWidget* title = dialog.findChild<QWidget*>("Label1");
    EXPECT_NEAR(title->geometry().center().x(), dialog.width() / 2, 2);
    // The place and year must stay clear of the frame below it.
    EXPECT_LE(dialog.findChild<QWidget*>("Label11")->geometry().bottom(),
              dialog.findChild<QWidget*>("Label2")->y() - 8);
}

// The contrast ratio of two colours as the web's accessibility guidelines define it: 1 for
// the same colour, 21 for black on white; 3 is the least they allow for large text.
double Contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The desktop's palette for one test, given back afterwards.
class DesktopPalette {
public:
    explicit DesktopPalette(const QPalette& palette) : previous_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~DesktopPalette() { QApplication::setPalette(previous_); }

private:
    QPalette previous_;
};

// A dark desktop theme (GTK's Adwaita dark hands Qt light text on dark grey) must not
// reach the box's fixed white: every text on it, the button's caption included, is read
// off the screen against what lies behind it.
TEST(AboutLook, TextsStayReadableUnderADarkTheme) {
    const DesktopPalette dark(QPalette(QColor(0x35, 0x35, 0x35), QColor(0x24, 0x24, 0x24)));
    ASSERT_LT(QApplication::palette().color(QPalette::Window).lightness(), 64);
    dlgAbout dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));

    int read = 0;
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(control) && !qobject_cast<QAbstractButton*>(control)) {
            continue;
        }
        SCOPED_TRACE(control->objectName().toStdString());
        const QRect box = control->geometry();
        std::map<QRgb, int> counts;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                ++counts[image.pixel(x, y)];
            }
        }
        // What lies behind the text covers most of the box; the ink is what stands out
        // from it most.
        const QColor behind(
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first);
        double best = 1;
        for (const auto& [pixel, count] : counts) {
            best = std::max(best, Contrast(QColor(pixel), behind));
        }
        EXPECT_GE(best, 3.0) << "behind " << behind.name().toStdString();
        ++read;
    }
    EXPECT_GT(read, 0);
}

TEST(AboutLook, TitleIsInTahomaWhereWineFontsAreInstalled) {
    if (!QFile::exists("/usr/share/wine/fonts/tahoma.ttf")) {
        GTEST_SKIP() << "fonts-wine is not installed";
    }
    dlgAbout dialog;
    EXPECT_EQ(QFontInfo(dialog.findChild<QLabel*>("Label1")->font()).family(), "Tahoma");
}

}  // namespace
