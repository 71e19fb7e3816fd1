// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own texts are Russian whatever the locale: the context menu of a text box,
// as in the new-record and field size dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <memory>

#include "desktop/toolkit_texts.h"

namespace {

TEST(ToolkitTexts, TextBoxContextMenuIsRussianInAnEnglishLocale) {
    const QString installed =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
    if (!QFile::exists(installed)) {
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(desktop::LoadToolkitTexts(*qApp));

    QLineEdit box(QStringLiteral("Неизвестен"));
    box.selectAll();
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    int items = 0;
    for (const QAction* item : menu->actions()) {
        if (item->isSeparator()) {
            continue;
        }
        ++items;
        const QString caption = item->text().split(u'\t').first();
        EXPECT_TRUE(caption.contains(cyrillic)) << caption.toStdString();
    }
    // Undo, Redo, Cut, Copy, Paste, Delete, Select All.
    EXPECT_GE(items, 7);
}

}  // namespace
