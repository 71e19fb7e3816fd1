// SPDX-License-Identifier: GPL-3.0-or-later
// A second copy of the program as far as the store sees it, in a process of its own:
// loads the store named on the command line, resets the best times, as the best-times
// dialog does, and saves. Exit status 0 when the save went through.
#include <QCoreApplication>
#include <QString>

#include "settings/file_store.h"
#include "settings/modSettings.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    auto store = modSettings::FileStore::InFile(QString::fromLocal8Bit(argv[1]));
    modSettings::Settings settings;
    modSettings::LoadSettings(store, settings);
    settings.Records.fill(modSettings::WinnerRecord{});
    return modSettings::SaveSettings(store, settings) ? 0 : 1;
}
