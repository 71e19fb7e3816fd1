// SPDX-License-Identifier: GPL-3.0-or-later
// A game that has just set a record is ended by a signal, or by its display dying, while
// the record dialogs are open: the dialogs close, the window closes, and the store file
// holds the new time and the name typed so far.
#include <signal.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/frmGame.h"
#include "game/termination.h"
#include "settings/file_store.h"
#include "tests/faults/store_check.h"
#include "tests/support/field_fixture.h"
#include "tests/support/game_window.h"
#include "tests/support/mouse_events.h"

namespace {

using faults_test::Describe;
using faults_test::GoodStore;
using faults_test::ReadStore;
using faults_test::StoredValues;
using faults_test::WriteStore;

// In place of a signal: the display goes away, as when the X server dies.
constexpr int kDisplayDies = 0;

struct Case {
    const char* name;
    int signal;              // or kDisplayDies
    const char* openDialog;  // the dialog open when the signal comes
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Types text as a keyboard does, Cyrillic included.
void Type(QWidget* target, const QString& text) {
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(c.toUpper().unicode()),
                            QString(c), Qt::NoModifier);
    }
}

class RecordOnSignal : public testing::TestWithParam<Case> {};

TEST_P(RecordOnSignal, KeepsTheNewRecordAndTheName) {
    const Case& c = GetParam();
    // The copy that dies skips every destructor: it makes no folder of its own to leave behind.
    std::optional<QTemporaryDir> home;
    QString file;
    if (c.signal != kDisplayDies) {
        home.emplace();
        ASSERT_TRUE(home->isValid());
        file = home->filePath(QStringLiteral("minevka.conf"));
    } else {
        // The game runs in a fresh copy of this test program (a forked one would wait
        // for ever on threads it does not have), which must find the same store.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (configHome.isEmpty()) {
            GTEST_SKIP() << "needs XDG_CONFIG_HOME (set by CTest) for a store both copies find";
        }
        ASSERT_TRUE(QDir().mkpath(configHome));
        file = configHome + QStringLiteral("/display-dies.conf");
    }
    // The novice record stands at 50 seconds; the rank is the novice's.
    StoredValues before = GoodStore();
    before[QStringLiteral("Settings/Rang")] = QStringLiteral(" 0");
    before[QStringLiteral("Records/Time0")] = QStringLiteral(" 50");
    WriteStore(file, before);

    const QString name = QStringLiteral("Победитель");
    // In a process of its own when the display dies: the toolkit ends that one with exit(1).
    const auto play = [&] {
        auto store = modSettings::FileStore::InFile(file);
        modSettings::Settings settings;
        testing_window::FirstCellRandom random;
        game::ManualClock clock;
        game::frmGame window(settings, {store, random, [] { return 1.0f; }, clock});
        game::TerminationSignals termination(window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(settings.Params.SizeX, 8);
        // A release on the bottom right floods every cell without a mine: a win in one second.
        fixture::Load(window.Field(), fixture::Rows(R"(
            ********
            **......
            ........
            ........
            ........
            ........
            ........
            ........
        )"),
                      /*rang=*/0);

        QStringList seen;
        int forced = 0;
        QTimer script;
        QPointer<QWidget> last;
        int pollsOnLast = 0;
        QObject::connect(&script, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) {
                return;
            }
            if (modal == last) {
                // The signal should have closed it by now; close it so the test ends.
                if (++pollsOnLast > 300) {
                    ++forced;
                    modal->close();
                }
                return;
            }
            last = modal;
            pollsOnLast = 0;
            seen << modal->objectName();
            if (modal->objectName() == QLatin1String("dlgCongrat")) {
                auto* box = modal->findChild<QLineEdit*>(QStringLiteral("Text1"));
                ASSERT_NE(box, nullptr);
                Type(box, name);  // replaces the selected default name
                if (modal->objectName() != QLatin1String(c.openDialog)) {
                    QTest::keyClick(box, Qt::Key_Return);
                    return;
                }
            }
            if (modal->objectName() == QLatin1String(c.openDialog)) {
                if (c.signal == kDisplayDies) {
                    std::exit(1);  // as Qt's X11 plugin does when the connection breaks
                }
                raise(c.signal);
            }
        });
        script.start(10);

        // The win, by real mouse events on the client area.
        const QPoint cell = testing_window::GameWindow::CellCentre(8, 8);
        QWidget* client = window.Client();
        mouse::Send(client, QEvent::MouseButtonPress, cell, Qt::LeftButton, Qt::LeftButton);
        mouse::Send(client, QEvent::MouseButtonRelease, cell, Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(window.Field().GameOver() && window.Field().ClosedLeft() == 10) << "not won";
        // Back in the main loop the window closes, as the program's would.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000))
            << "the window is still open";
        script.stop();

        // The table that follows the name may be closed before this script sees it.
        EXPECT_TRUE(seen.startsWith(QStringLiteral("dlgCongrat"))) << seen.join(u' ').toStdString();
        EXPECT_EQ(forced, 0) << "a dialog stayed open after the signal";
        for (QWidget* top : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(top->isVisible()) << top->objectName().toStdString() << " still shown";
        }
    };
    if (c.signal == kDisplayDies) {
        EXPECT_EXIT(play(), testing::ExitedWithCode(1), "");
    } else {
        play();
    }
    StoredValues expected = before;
    expected[QStringLiteral("Settings/SizeX")] = QStringLiteral(" 8");
    expected[QStringLiteral("Settings/SizeY")] = QStringLiteral(" 8");
    expected[QStringLiteral("Settings/KolMines")] = QStringLiteral(" 10");
    expected[QStringLiteral("Records/Time0")] = QStringLiteral(" 1");
    expected[QStringLiteral("Records/Name0")] = name;
    const auto stored = ReadStore(file);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, expected) << "stored:\n"
                                 << Describe(*stored) << "expected:\n"
                                 << Describe(expected);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, RecordOnSignal,
    testing::Values(Case{"SigtermWhileTheNameIsAskedFor", SIGTERM, "dlgCongrat"},
                    Case{"SighupWhileTheNameIsAskedFor", SIGHUP, "dlgCongrat"},
                    Case{"SigintWhileTheTableIsShown", SIGINT, "dlgWinners"},
                    Case{"DisplayDiesWhileTheNameIsAskedFor", kDisplayDies, "dlgCongrat"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
