// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/frmGame.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <utility>

#include "desktop/twips.h"
#include "desktop/window_placement.h"
#include "dialogs/dlgAbout.h"
#include "dialogs/dlgRazmer.h"
#include "dialogs/dlgWinners.h"
#include "dialogs/new_record_flow.h"
#include "game/layout.h"
#include "game/window_accessibility.h"
#include "params/game_params.h"

namespace game {

frmGame::frmGame(modSettings::Settings& settings, Services services)
    : settings_(settings),
      services_(std::move(services)),
      registry_([this] { return menuBar()->sizeHint().height(); }),
      field_(picture_, *this),
      gesture_(picture_, field_, {[this] { NewGame(); }, [this] { StartClock(); }}),
      keyboard_(picture_, field_, cursor_, gesture_, [this] { TellCursorMoved(client_); }),
      state_(field_, cursor_) {
    setWindowTitle(QStringLiteral("Миневка"));
    // A fixed border: minimize and close, no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    client_ = new ClientArea(picture_.Surface(), gesture_, keyboard_, this);
    client_->SetInputDone([this] { TellCellsChanged(client_); });
    client_->Describe(state_, [this] { NewGame(); });
    setCentralWidget(client_);
    // The field has the keys from the start: the cursor is there for the first one.
    client_->setFocus();
    services_.clock.SetTickHandler([this] { Timer1_Timer(); });
    centring_ = new desktop::CentreWhenFramed(
        *this, [this](QSize frame) { return CentredOnScreen(frame); });

    BuildMenu();
    Load();
}

frmGame::~frmGame() {
    services_.clock.SetTickHandler({});
    // The client area goes first, while the keyboard and the gesture it hands its events to
    // are still there: a window going away takes the focus from it on the way.
    picture_.Surface().SetChangedHandler({});
    delete client_;
    client_ = nullptr;
}

void frmGame::BuildMenu() {
    QMenu* mnuGame = menuBar()->addMenu(QStringLiteral("&Игра"));
    mnuGameNew_ = mnuGame->addAction(QStringLiteral("Новая &игра"));
    mnuGameNew_->setShortcut(QKeySequence(Qt::Key_F2));
    connect(mnuGameNew_, &QAction::triggered, this, [this] { NewGame(); });
    mnuGame->addSeparator();

    // One group of four items sharing one handler; the handler sets the check marks.
    auto* group = new QActionGroup(this);
    // A click toggles a checkable item, so choosing the current rank again would leave it
    // unmarked; ApplyRank clears all four and marks the chosen one.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    const std::array<QString, 4> captions{QStringLiteral("Н&овичок"), QStringLiteral("&Любитель"),
                                          QStringLiteral("С&пециалист"),
                                          QStringLiteral("&Другой...")};
    for (int i = 0; i < 4; ++i) {
        mnuGameRang_[i] = mnuGame->addAction(captions[i]);
        mnuGameRang_[i]->setCheckable(true);
        // The index is the rank itself: ApplyRank stores it and looks up the preset with it, so
        // the captions must keep this order.
        mnuGameRang_[i]->setData(i);
        group->addAction(mnuGameRang_[i]);
    }
    connect(group, &QActionGroup::triggered, this,
            [this](QAction* item) { ApplyRank(static_cast<int16_t>(item->data().toInt())); });
    mnuGame->addSeparator();
    mnuGameWinners_ = mnuGame->addAction(QStringLiteral("По&бедители..."));
    connect(mnuGameWinners_, &QAction::triggered, this,
            [this] { dialogs::ShowWinners(settings_, this); });
    mnuGame->addSeparator();
    mnuGameExit_ = mnuGame->addAction(QStringLiteral("В&ыход"));
    // Goes through close() so that closeEvent saves the settings on this way out too.
    connect(mnuGameExit_, &QAction::triggered, this, [this] { close(); });

    mnuAbout_ = menuBar()->addAction(QStringLiteral("О..."));
    connect(mnuAbout_, &QAction::triggered, this, [this] { dialogs::ShowAbout(this); });
}

// Sprites come first because starting a game draws cells, and settings next because they decide
// its size.
void frmGame::Load() {
    picture_.LoadSprites();
    modSettings::LoadSettings(services_.store, settings_);
    if (params::IsPresetRank(settings_.Params.Rang)) {
        // A preset's size and mine count are taken from the table again, replacing the loaded
        // ones.
        ApplyRank(settings_.Params.Rang);
    } else {
        // Done without ApplyRank, which would open the size dialog at every start; the loaded size
        // is used as it is.
        mnuGameRang_[params::kCustomRang]->setChecked(true);
        NewGame();
    }
}

void frmGame::Unload() {
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    // A store that cannot save says on stderr what happened, and what was kept.
    modSettings::SaveSettings(services_.store, settings_);
}

void frmGame::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

// The index must be 0 to 3, as it selects one of four menu items.
void frmGame::ApplyRank(int16_t index) {
    for (QAction* item : mnuGameRang_) {
        // setChecked does not emit triggered, so changing the marks does not call this method
        // again.
        item->setChecked(false);
    }
    settings_.Params.Rang = index;
    mnuGameRang_[index]->setChecked(true);
    if (params::IsPresetRank(index)) {
        const params::Preset& preset = params::kPresets[static_cast<size_t>(index)];
        settings_.Params.SizeX = preset.SizeX;
        settings_.Params.SizeY = preset.SizeY;
        settings_.Params.KolMines = preset.KolMines;
    } else {
        // The dialog's outcome is not looked at: a new game follows however it ends, with the
        // values Params then holds.
        dialogs::ShowRazmer(settings_.Params, this);
    }
    NewGame();
}

void frmGame::NewGame() {
    const Canvas::Batch batch(picture_.Surface());
    if (services_.clock.Enabled()) {
        services_.clock.SetEnabled(false);
    }
    const params::GameParams& params = settings_.Params;
    const int S = params.SizeX;
    const int R = params.SizeY;

    // The client shows the whole layout; the window is what its outer size shows below
    // the title bar.
    const std::string menuBarValue = registry_.QueryRegString(
        modRegistry::HKEY_CURRENT_USER, modRegistry::kMetricsKey, modRegistry::kMenuHeightValue);
    const QSize client = layout::ClientBox(S, R).Pixels().size();
    client_->setFixedSize(client);
    setFixedSize(layout::BelowTitleBox(layout::WindowBox(S, R, menuBarValue)).Pixels().size());
    centring_->Centre();

    field_.Reset(params);
    gesture_.FieldReplaced();
    keyboard_.FieldReplaced();
    field_.PlaceMines(services_.random, services_.secondsSinceMidnight());
    picture_.DrawNewGame(field_, client.width(), client.height(),
                         client_->palette().color(QPalette::Button));
    TellNewGame(client_);
}

// Each half is taken in twips before the subtraction. A window larger than the screen
// keeps its top-left corner on the available area instead, so that its title bar and
// menu stay within reach.
QPoint frmGame::CentredOnScreen(QSize frame) const {
    const QScreen* screen = this->screen();
    if (!screen) {
        // With no screen to measure, the window stays where it is.
        return pos();
    }
    const QRect area = screen->geometry();
    const int screenWidth = area.width() * twips::kPerPixel;
    const int screenHeight = area.height() * twips::kPerPixel;
    const int windowWidth = frame.width() * twips::kPerPixel;
    const int windowHeight = frame.height() * twips::kPerPixel;
    // For a screen 1920 pixels wide and a frame of 301, the halves are 14400 and 2257 twips, which
    // puts the left edge at 12143.
    const int left = screenWidth / 2 - windowWidth / 2;
    const int top = screenHeight / 2 - windowHeight / 2;
    // The screen's own origin is added because a second monitor's area need not start at (0, 0).
    const QPoint centred(area.x() + twips::ToPixels(left), area.y() + twips::ToPixels(top));
    return desktop::Reachable(centred, frame, area, screen->availableGeometry());
}

// The rules stop the clock where a game ends, before a record's dialogs: the place to
// tell a screen reader how it ended.
void frmGame::StopClock() {
    services_.clock.SetEnabled(false);
    TellGameEnded(client_);
}

// The winning cell is opened inside MouseUp's batch, which ends only after the dialogs close;
// hence the flush in mid-batch.
void frmGame::NewRecordFlow(int16_t rang, int16_t seconds) {
    // The won field shows while the record dialogs are open.
    picture_.Surface().Flush();
    dialogs::NewRecordFlow(settings_, rang, seconds, this);
}

// ---- The clock ----

// The first left release in the field starts the clock and shows its first second.
void frmGame::StartClock() {
    // Each left release in a running game's field calls this; while the clock runs, the later ones
    // change nothing.
    if (!services_.clock.Enabled()) {
        services_.clock.SetEnabled(true);
        // The timer's first tick comes a full second after it starts, so this one is made by hand:
        // the counter shows 1 at once and 2 a second later.
        Timer1_Timer();
    }
}

void frmGame::Timer1_Timer() {
    const Canvas::Batch batch(picture_.Surface());
    field_.AddSecond();
}

}  // namespace game
