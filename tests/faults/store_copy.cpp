// SPDX-License-Identifier: GPL-3.0-or-later
// A second copy of the program as far as the store sees it, in a process of its own:
// loads the store named on the command line, plays, and saves. What it plays: "reset" (the
// best-times dialog's «Сброс результатов», also when nothing else is given), or "record
// RANK TIME NAME" (a new record). Exit status 0 when the save went through.
#include <QCoreApplication>
#include <QString>
#include <string>

#include "settings/file_store.h"
#include "settings/modSettings.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    auto store = modSettings::FileStore::InFile(QString::fromLocal8Bit(argv[1]));
    modSettings::Settings settings;
    modSettings::LoadSettings(store, settings);
    const std::string play = argc > 2 ? argv[2] : "reset";
    if (play == "reset") {
        settings.Records.fill(modSettings::WinnerRecord{});
        settings.RecordsReset = true;
    } else if (play == "record" && argc == 6) {
        settings.Records.at(std::stoul(argv[3])) = {static_cast<int16_t>(std::stoi(argv[4])),
                                                    argv[5]};
    } else {
        return 2;
    }
    return modSettings::SaveSettings(store, settings) ? 0 : 1;
}
