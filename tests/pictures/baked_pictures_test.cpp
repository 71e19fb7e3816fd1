// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures the build bakes into the program are the drawn ones: each sheet pixel for
// pixel as Qt reads its picture file, the window's icon a sharp enlargement of a drawn icon
// at each size a window manager draws.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QString>

#include <ostream>
#include <string>

#include "game/baked_pictures.h"
#include "game/sheets.h"
#include "pictures/icon_scaling.h"
#include "tests/support/sprite_probe.h"

namespace {

QImage Drawn(const char* name) {
    return QImage(QStringLiteral(MINEVKA_RES_DIR "/") + QLatin1String(name));
}

struct SheetCase {
    const char* name;
    int number;
    const char* file;
    QSize size;
};

void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.name;
}

class BakedSheet : public testing::TestWithParam<SheetCase> {};

TEST_P(BakedSheet, IsTheDrawnSheetPixelForPixel) {
    const SheetCase& c = GetParam();
    const QImage baked = game::Sheet(c.number);
    const QImage drawn = Drawn(c.file).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(drawn.isNull()) << c.file;
    ASSERT_EQ(baked.format(), QImage::Format_RGB32);
    ASSERT_EQ(baked.size(), c.size);
    ASSERT_EQ(drawn.size(), c.size);
    EXPECT_TRUE(sprite_probe::SameBlock(baked, QPoint(0, 0), drawn, 0, c.size.height()));
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, BakedSheet,
    testing::Values(SheetCase{"cells", 101, "101.xpm",
                              QSize(sheets::kCellPixels, sheets::kTileCount* sheets::kCellPixels)},
                    SheetCase{"digits", 102, "102.xpm",
                              QSize(sheets::kDigitWidthPixels,
                                    sheets::kDigitRows* sheets::kDigitHeightPixels)},
                    SheetCase{"faces", 103, "103.xpm",
                              QSize(sheets::kFacePixels, sheets::kFaceCount* sheets::kFacePixels)}),
    [](const testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

TEST(BakedSheetNumber, OtherNumbersHaveNoSheet) {
    EXPECT_TRUE(game::Sheet(100).isNull());
    EXPECT_TRUE(game::Sheet(104).isNull());
}

// The 16 px drawing for 16 and 48, the 32 px one for 32 and 64; nothing larger, which the
// icon theme has.
TEST(BakedWindowIcon, CarriesTheWindowManagersSizesSharp) {
    const QIcon icon = game::WindowIcon();
    EXPECT_EQ(icon.availableSizes(),
              (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
    const QImage small = Drawn("icon16.xpm");
    const QImage large = Drawn("icon32.xpm");
    ASSERT_FALSE(small.isNull());
    ASSERT_FALSE(large.isNull());
    for (const int size : {16, 32, 48, 64}) {
        const QImage picture = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(picture.size(), QSize(size, size));
        const QImage& source = size % 32 == 0 ? large : small;
        EXPECT_EQ(icon_scaling::CheckBlockCopy(picture, source).toStdString(), "") << size << " px";
    }
}

}  // namespace
