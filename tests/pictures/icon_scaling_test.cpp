// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <ostream>
#include <string>
#include <vector>

#include "pictures/icon_scaling.h"

namespace {

// Pictures are drawn as text, one letter a pixel: '.' transparent, 't' transparent with a colour
// left in it, 'k' black, 'w' white, 'r' red, 'g' grey (what smoothing puts between black and
// white).
QRgb Colour(char c) {
    switch (c) {
        case '.':
            return qRgba(0, 0, 0, 0);
        case 't':
            return qRgba(255, 0, 0, 0);
        case 'k':
            return qRgb(0, 0, 0);
        case 'w':
            return qRgb(255, 255, 255);
        case 'r':
            return qRgb(255, 0, 0);
        default:
            return qRgb(128, 128, 128);
    }
}

QImage Draw(const std::vector<std::string>& rows) {
    QImage image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()),
                 QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, Colour(rows[y][x]));
        }
    }
    return image;
}

// The same picture as an XPM, the form the drawn icons come in (it loads as an indexed image).
QImage DrawXpm(const std::vector<std::string>& rows) {
    std::string xpm = "/* XPM */\nstatic const char* const p[] = {\n\"" +
                      std::to_string(rows.front().size()) + " " + std::to_string(rows.size()) +
                      " 5 1\",\n\". c None\",\n\"k c #000000\",\n\"w c #FFFFFF\",\n"
                      "\"r c #FF0000\",\n\"g c #808080\",\n";
    for (const std::string& row : rows) {
        xpm += "\"" + row + "\",\n";
    }
    xpm += "};\n";
    return QImage::fromData(QByteArray::fromStdString(xpm), "XPM");
}

const std::vector<std::string> kSource = {"kw", "r."};

struct BlockCase {
    const char* name;
    std::vector<std::string> icon;
    const char* fault;  // nullptr: a true block copy; else a part of the expected complaint
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class IconScalingBlockCopy : public testing::TestWithParam<BlockCase> {};

TEST_P(IconScalingBlockCopy, JudgesTheEnlargement) {
    const BlockCase& c = GetParam();
    const QString fault = icon_scaling::CheckBlockCopy(Draw(c.icon), DrawXpm(kSource));
    if (c.fault == nullptr) {
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    } else {
        EXPECT_TRUE(fault.contains(QLatin1String(c.fault))) << fault.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, IconScalingBlockCopy,
    testing::Values(
        BlockCase{"same_size", {"kw", "r."}, nullptr},
        BlockCase{"twice", {"kkww", "kkww", "rr..", "rr.."}, nullptr},
        BlockCase{
            "three_times", {"kkkwww", "kkkwww", "kkkwww", "rrr...", "rrr...", "rrr..."}, nullptr},
        BlockCase{"transparent_of_any_colour", {"kkww", "kkww", "rrt.", "rr.t"}, nullptr},
        BlockCase{"one_pixel_wrong", {"kkww", "kkwr", "rr..", "rr.."}, "pixel (3, 1)"},
        BlockCase{"smoothed_edge", {"kgww", "kgww", "rr..", "rr.."}, "pixel (1, 0)"},
        BlockCase{"transparency_lost", {"kkww", "kkww", "rrkk", "rrkk"}, "pixel (2, 2)"},
        BlockCase{"not_a_whole_factor",
                  {"kkkww", "kkkww", "kkkww", "rrr..", "rrr.."},
                  "not a whole-factor"},
        BlockCase{"stretched", {"kkww", "rr.."}, "not a whole-factor"},
        BlockCase{"smaller", {"k"}, "not a whole-factor"}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// The enlargement that goes into the icon theme, after its trip through a PNG file, is a block
// copy at every factor the theme's sizes need: a smoothing scaler fails here.
TEST(IconScalingScaleUp, KeepsEveryPixelSharpThroughPng) {
    const QImage source = DrawXpm({"kwrg.", "wkgr.", "..kkw", "rgwk.", "kkkkk"});
    ASSERT_FALSE(source.isNull());
    for (int factor = 1; factor <= 8; ++factor) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(icon_scaling::ScaleUp(source, factor).save(&buffer, "PNG"));
        const QImage icon = QImage::fromData(png, "PNG");
        EXPECT_EQ(icon.size(), QSize(5 * factor, 5 * factor)) << "factor " << factor;
        EXPECT_EQ(icon_scaling::CheckBlockCopy(icon, source).toStdString(), "")
            << "factor " << factor;
    }
}

TEST(IconScalingPickSource, TakesTheLargestSourceThatDivides) {
    const std::vector<QImage> sources = {QImage(16, 16, QImage::Format_ARGB32),
                                         QImage(32, 32, QImage::Format_ARGB32)};
    const struct {
        int size;
        int source;
    } rows[] = {{16, 0}, {32, 1}, {48, 0}, {64, 1}, {128, 1}, {256, 1}, {24, -1}, {8, -1}};
    for (const auto& row : rows) {
        EXPECT_EQ(icon_scaling::PickSource(sources, row.size), row.source) << row.size << " px";
    }
    // The order the sources are given in does not matter.
    const std::vector<QImage> reversed = {sources[1], sources[0]};
    EXPECT_EQ(icon_scaling::PickSource(reversed, 64), 0);
    EXPECT_EQ(icon_scaling::PickSource(reversed, 48), 1);
}

}  // namespace
