// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/icon_scaling.h"

#include <QColor>

namespace icon_scaling {

// Picks the drawn source for an icon size, enlarges it, and checks that a finished icon is such an
// enlargement. Both tools call PickSource first and divide the size by the chosen width to get
// ScaleUp's factor, which is therefore whole. With sources of 16, 32 and 48 px, size 64 takes the
// 32 (factor 2) and size 96 the 48. CheckBlockCopy works the factor out again from the two images
// and shares no state with the others.
int PickSource(const std::vector<QImage>& sources, int size) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(sources.size()); ++i) {
        const QImage& s = sources[i];
        if (s.isNull() || s.width() != s.height() || size % s.width() != 0) {
            continue;
        }
        if (best < 0 || s.width() > sources[best].width()) {
            best = i;
        }
    }
    return best;
}

QImage ScaleUp(const QImage& source, int factor) {
    return source.scaled(source.width() * factor, source.height() * factor, Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
}

namespace {

bool SamePixel(QRgb a, QRgb b) {
    if (qAlpha(a) == 0 && qAlpha(b) == 0) {
        return true;
    }
    return a == b;
}

QString Hex(QRgb c) {
    return QStringLiteral("#%1").arg(c, 8, 16, QLatin1Char('0'));
}

}  // namespace

QString CheckBlockCopy(const QImage& icon, const QImage& source) {
    if (icon.isNull() || source.isNull()) {
        return QStringLiteral("no image");
    }
    const int factor = icon.width() / source.width();
    // An icon narrower than the source gives factor 0, refused here because the loop below divides
    // by it. 40 px against 16 gives 2, and 16 * 2 is not 40.
    if (factor < 1 || icon.width() != source.width() * factor ||
        icon.height() != source.height() * factor) {
        return QStringLiteral("%1x%2 is not a whole-factor enlargement of %3x%4")
            .arg(icon.width())
            .arg(icon.height())
            .arg(source.width())
            .arg(source.height());
    }
    // Compare in one format: XPM loads indexed, the PNG may come back in another format.
    const QImage a = icon.convertToFormat(QImage::Format_ARGB32);
    const QImage b = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb got = a.pixel(x, y);
            // With factor 3, icon columns 0 to 2 all look at source column 0, and 3 to 5 at column
            // 1.
            const QRgb want = b.pixel(x / factor, y / factor);
            if (!SamePixel(got, want)) {
                return QStringLiteral("pixel (%1, %2) is %3, source pixel (%4, %5) is %6")
                    .arg(x)
                    .arg(y)
                    .arg(Hex(got))
                    .arg(x / factor)
                    .arg(y / factor)
                    .arg(Hex(want));
            }
        }
    }
    return {};
}

}  // namespace icon_scaling
