// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/baked_pictures.h"

#include <QPixmap>

#include <cstdint>

namespace game {

namespace {

struct BakedPicture {
    int number;  // the sheet's resource number, or the icon's size
    int width;
    int height;
    const uint32_t* pixels;
};

// kSheets and kIcons, with their pixels.
#include "baked_pictures.inc"

QImage Wrap(const BakedPicture& p, QImage::Format format) {
    return QImage(reinterpret_cast<const uchar*>(p.pixels), p.width, p.height,
                  p.width * static_cast<int>(sizeof(uint32_t)), format);
}

}  // namespace

QImage Sheet(int number) {
    for (const BakedPicture& p : kSheets) {
        if (p.number == number) {
            return Wrap(p, QImage::Format_RGB32);
        }
    }
    return {};
}

QIcon WindowIcon() {
    QIcon icon;
    for (const BakedPicture& p : kIcons) {
        icon.addPixmap(QPixmap::fromImage(Wrap(p, QImage::Format_ARGB32_Premultiplied)));
    }
    return icon;
}

}  // namespace game
