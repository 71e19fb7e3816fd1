#include <QApplication>
#include <QTime>

#include "field/random_source.h"
#include "game/frmGame.h"
#include "game/game_clock.h"
#include "game/termination.h"
#include "settings/modSettings.h"
#include "settings/qsettings_store.h"

int main(int argc, char** argv) {
    // Whole scale factors keep the pixel art sharp: 1.25 would give uneven pixel runs.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.minevka"));

    modSettings::QSettingsStore store(modSettings::QSettingsStore::ApplicationName());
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
