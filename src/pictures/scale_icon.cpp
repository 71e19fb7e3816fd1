// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: makes the icon theme's PNGs from the drawn icons, and checks installed ones.
//   minevka_scale_icon make SIZE OUT.png SOURCE...
//   minevka_scale_icon check SIZE ICON.png SOURCE...
// Both pick the source the same way: the largest one whose side divides SIZE.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdio>
#include <vector>

#include "pictures/icon_scaling.h"

namespace {

// Makes one icon file from the drawn sources, or checks an existing one against them. Both modes
// share the argument parsing, the loading and the choice of source, so a check compares with the
// same drawing that make would enlarge. Any failure goes through Fail, which prints one line and
// gives exit status 1; success is 0.
int Fail(const QString& message) {
    std::fprintf(stderr, "minevka_scale_icon: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        return Fail(QStringLiteral("usage: minevka_scale_icon make|check SIZE PNG SOURCE..."));
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    const QString png = QString::fromLocal8Bit(argv[3]);
    if (!ok || size < 1 || (mode != QLatin1String("make") && mode != QLatin1String("check"))) {
        return Fail(QStringLiteral("usage: minevka_scale_icon make|check SIZE PNG SOURCE..."));
    }

    std::vector<QImage> sources;
    std::vector<QString> names;
    for (int i = 4; i < argc; ++i) {
        names.push_back(QString::fromLocal8Bit(argv[i]));
        sources.emplace_back(names.back());
        // Stopping at the first unreadable file keeps names and sources in step, so that one index
        // serves both.
        if (sources.back().isNull()) {
            return Fail(QStringLiteral("cannot read %1").arg(names.back()));
        }
    }
    const int pick = icon_scaling::PickSource(sources, size);
    if (pick < 0) {
        return Fail(QStringLiteral("no source divides %1 px").arg(size));
    }
    const QImage& source = sources[pick];

    if (mode == QLatin1String("make")) {
        // Divides without a remainder, since PickSource takes only widths that divide the size.
        const QImage icon = icon_scaling::ScaleUp(source, size / source.width());
        // The result is not looked at: if the folder could not be made, the save below fails and
        // reports it.
        QDir().mkpath(QFileInfo(png).absolutePath());
        if (!icon.save(png, "PNG")) {
            return Fail(QStringLiteral("cannot write %1").arg(png));
        }
        return 0;
    }

    const QImage icon(png);
    if (icon.isNull()) {
        return Fail(QStringLiteral("cannot read %1").arg(png));
    }
    // CheckBlockCopy accepts any whole factor, so the size needs its own test: a 32 px icon from a
    // 16 px source would pass it even when 64 was asked for.
    if (icon.width() != size || icon.height() != size) {
        return Fail(QStringLiteral("%1 is %2x%3, not %4x%4")
                        .arg(png)
                        .arg(icon.width())
                        .arg(icon.height())
                        .arg(size));
    }
    const QString fault = icon_scaling::CheckBlockCopy(icon, source);
    if (!fault.isEmpty()) {
        return Fail(QStringLiteral("%1 against %2: %3").arg(png, names[pick], fault));
    }
    return 0;
}
