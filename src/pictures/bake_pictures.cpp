// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: turns the drawn pictures into C++ arrays of 32-bit pixels that the game
// shows as they stand, so that a start decodes, converts and scales nothing.
//   minevka_bake_pictures OUT.inc --icon-sizes 16,32,... --icon SOURCE... --sheet NUMBER FILE...
// A sheet is the picture as Qt reads it, in plain 32-bit pixels (the form tiles are copied
// in); each icon size is the largest source that divides it, enlarged by a whole factor, in
// premultiplied pixels (the form a pixmap keeps).

#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <vector>

#include "pictures/icon_scaling.h"

namespace {

int Fail(const QString& message) {
    std::fprintf(stderr, "minevka_bake_pictures: %s\n", qPrintable(message));
    return 1;
}

struct Picture {
    QString name;  // of its array
    int number;    // the sheet's resource number, or the icon's size
    QImage image;
};

void WriteArray(QTextStream& out, const Picture& p) {
    out << "const uint32_t " << p.name << "[] = {";
    int column = 0;
    for (int y = 0; y < p.image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(p.image.constScanLine(y));
        for (int x = 0; x < p.image.width(); ++x) {
            out << (column++ % 8 == 0 ? "\n    " : " ")
                << QStringLiteral("0x%1,").arg(row[x], 8, 16, QLatin1Char('0'));
        }
    }
    out << "\n};\n";
}

void WriteTable(QTextStream& out, const char* name, const std::vector<Picture>& pictures) {
    out << "const BakedPicture " << name << "[] = {\n";
    for (const Picture& p : pictures) {
        out << "    {" << p.number << ", " << p.image.width() << ", " << p.image.height() << ", "
            << p.name << "},\n";
    }
    out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    const QString usage = QStringLiteral(
        "usage: minevka_bake_pictures OUT --icon-sizes SIZE,... --icon SOURCE... "
        "--sheet NUMBER FILE...");
    if (argc < 2) {
        return Fail(usage);
    }
    std::vector<int> iconSizes;
    std::vector<QImage> iconSources;
    std::vector<Picture> sheets;
    for (int i = 2; i < argc; ++i) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (option == QLatin1String("--icon-sizes") && hasValue) {
            for (const QString& size : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','))) {
                iconSizes.push_back(size.toInt());
            }
        } else if (option == QLatin1String("--icon") && hasValue) {
            const QString file = QString::fromLocal8Bit(argv[++i]);
            iconSources.emplace_back(file);
            if (iconSources.back().isNull()) {
                return Fail(QStringLiteral("cannot read %1").arg(file));
            }
        } else if (option == QLatin1String("--sheet") && i + 2 < argc) {
            const int number = QString::fromLocal8Bit(argv[++i]).toInt();
            const QString file = QString::fromLocal8Bit(argv[++i]);
            const QImage sheet = QImage(file).convertToFormat(QImage::Format_RGB32);
            if (sheet.isNull()) {
                return Fail(QStringLiteral("cannot read %1").arg(file));
            }
            sheets.push_back({QStringLiteral("kSheet%1").arg(number), number, sheet});
        } else {
            return Fail(usage);
        }
    }

    std::vector<Picture> icons;
    for (const int size : iconSizes) {
        const int pick = icon_scaling::PickSource(iconSources, size);
        if (pick < 0) {
            return Fail(QStringLiteral("no icon source divides %1 px").arg(size));
        }
        const QImage& source = iconSources[pick];
        icons.push_back({QStringLiteral("kIcon%1").arg(size), size,
                         icon_scaling::ScaleUp(source, size / source.width())
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied)});
    }

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return Fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    }
    QTextStream out(&file);
    out << "// SPDX-License-Identifier: GPL-3.0-or-later\n"
           "// Made by the build from the pictures in res/; not to be edited.\n";
    for (const Picture& p : sheets) {
        WriteArray(out, p);
    }
    for (const Picture& p : icons) {
        WriteArray(out, p);
    }
    WriteTable(out, "kSheets", sheets);
    WriteTable(out, "kIcons", icons);
    out.flush();
    return file.error() == QFile::NoError
               ? 0
               : Fail(QStringLiteral("cannot write %1").arg(file.fileName()));
}
