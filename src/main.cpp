// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTime>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "desktop/no_display.h"
#include "desktop/toolkit_texts.h"
#include "field/random_source.h"
#include "game/baked_pictures.h"
#include "game/frmGame.h"
#include "game/game_clock.h"
#include "game/termination.h"
#include "game/window_accessibility.h"
#include "settings/file_store.h"
#include "settings/modSettings.h"

namespace {

// While the application object is made, the platform plugin's messages are held back: when no
// display can be opened, Qt would print several lines and abort with a core dump; the player
// gets one line and status 1 instead. Once the object exists, the held messages go out as
// usual.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "minevka: found no display to open: %s\n",
                     desktop::NoDisplayReason().toLocal8Bit().constData());
        std::_Exit(1);
    }
    heldMessages.push_back({type, QByteArray(context.category ? context.category : ""), text});
}

void ReleaseStartMessages() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& m : heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        if (previousHandler != nullptr) {
            previousHandler(m.type, context, m.text);
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(m.text));
        }
    }
    heldMessages.clear();
}

}  // namespace

int main(int argc, char** argv) {
    // A launcher gone, or a terminal closed, leaves stderr a pipe that nobody reads: a
    // warning written there must fail quietly, not kill the game before it saves.
    std::signal(SIGPIPE, SIG_IGN);
    // Whole scale factors keep the pixel art sharp: 1.25 would give uneven pixel runs.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // The program takes no options: Qt would otherwise act on its own (-qwindowtitle, -reverse,
    // -stylesheet FILE, -platform, ...). The platform comes from the environment alone.
    // (A program started with no argv[0] at all still gets a name.)
    static char fallbackName[] = "minevka";
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    previousHandler = qInstallMessageHandler(HoldStartMessage);
    QApplication app(toolkitArgc, toolkitArgv);
    ReleaseStartMessages();
    desktop::LoadToolkitTexts(app);
    game::InstallWindowAccessibility();
    QGuiApplication::setDesktopFileName(QStringLiteral(MINEVKA_APP_ID));
    QApplication::setWindowIcon(game::WindowIcon());

    modSettings::FileStore store(modSettings::FileStore::ApplicationName());
    modSettings::Settings settings;
    field::TwisterRandom random;
    game::TimerClock clock;
    game::frmGame window(
        settings, {store, random,
                   [] { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0f; }, clock});
    game::TerminationSignals termination(window);
    window.show();
    return app.exec();
}
