// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/frmGame.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <cmath>

#include "desktop/twips.h"
#include "desktop/window_placement.h"
#include "dialogs/dlgAbout.h"
#include "dialogs/dlgRazmer.h"
#include "dialogs/dlgWinners.h"
#include "dialogs/new_record_flow.h"
#include "game/layout.h"
#include "params/game_params.h"

namespace game {

using field::CounterIndex;
using field::CoverState;
using field::Face;
using field::Tile;

frmGame::frmGame(modSettings::Settings& settings, Services services)
    : settings_(settings),
      services_(std::move(services)),
      registry_([this] { return menuBar()->sizeHint().height(); }),
      field_(picture_, *this) {
    setWindowTitle(QStringLiteral("Миневка"));
    // A fixed border: minimize and close, no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    client_ = new ClientArea(picture_.Surface(), *this, this);
    setCentralWidget(client_);
    picture_.Surface().SetChangedHandler(
        [this](const QRegion& pixels) { client_->update(pixels); });
    services_.clock.SetTickHandler([this] { Timer1_Timer(); });
    centring_ = new desktop::CentreWhenFramed(
        *this, [this](QSize frame) { return CentredOnScreen(frame); });

    BuildMenu();
    Load();
}

frmGame::~frmGame() {
    services_.clock.SetTickHandler({});
}

void frmGame::BuildMenu() {
    QMenu* mnuGame = menuBar()->addMenu(QStringLiteral("&Игра"));
    mnuGameNew_ = mnuGame->addAction(QStringLiteral("Новая &игра"));
    mnuGameNew_->setShortcut(QKeySequence(Qt::Key_F2));
    connect(mnuGameNew_, &QAction::triggered, this, [this] { NewGame(); });
    mnuGame->addSeparator();

    // One group of four items sharing one handler; the handler sets the check marks.
    auto* group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    const std::array<QString, 4> captions{QStringLiteral("Н&овичок"), QStringLiteral("&Любитель"),
                                          QStringLiteral("С&пециалист"),
                                          QStringLiteral("&Другой...")};
    for (int i = 0; i < 4; ++i) {
        mnuGameRang_[i] = mnuGame->addAction(captions[i]);
        mnuGameRang_[i]->setCheckable(true);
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
    connect(mnuGameExit_, &QAction::triggered, this, [this] { close(); });

    mnuAbout_ = menuBar()->addAction(QStringLiteral("О..."));
    connect(mnuAbout_, &QAction::triggered, this, [this] { dialogs::ShowAbout(this); });
}

void frmGame::Load() {
    picture_.LoadSprites();
    modSettings::LoadSettings(services_.store, settings_);
    if (params::IsPresetRank(settings_.Params.Rang)) {
        ApplyRank(settings_.Params.Rang);
    } else {
        mnuGameRang_[params::kCustomRang]->setChecked(true);
        NewGame();
    }
}

void frmGame::Unload() {
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    if (!modSettings::SaveSettings(services_.store, settings_)) {
        qWarning("Миневка: the settings could not be saved; the previous ones are kept.");
    }
}

void frmGame::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

void frmGame::ApplyRank(int16_t index) {
    for (QAction* item : mnuGameRang_) {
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

    // The outer size less the frame's allowance, plus the pixel that holds the outer
    // frame's right and bottom lines, is what the window shows below its title bar.
    const std::string menuBarValue = registry_.QueryRegString(
        modRegistry::HKEY_CURRENT_USER, modRegistry::kMetricsKey, modRegistry::kMenuHeightValue);
    const int outerWidth = layout::WindowWidth(S);
    const auto outerHeight = static_cast<float>(layout::WindowHeight(R, menuBarValue));
    const int clientWidth = twips::ToPixels(layout::OuterFrameWidth(S)) + 1;
    const int clientHeight = twips::ToPixels(layout::OuterFrameHeight(R)) + 1;
    client_->setFixedSize(clientWidth, clientHeight);
    setFixedSize(twips::ToPixels(outerWidth - layout::kNonClientWidth) + 1,
                 twips::ToPixels(static_cast<int>(outerHeight) - layout::kNonClientHeight) + 1);
    centring_->Centre();

    field_.Reset(params);
    picture_.SetLayout(S);
    // A release after a new game that came during the press restores this game's face.
    press_.FaceAtDown = Face::Normal;
    FieldWidth_ = layout::kCell * S;
    FieldHeight_ = layout::kCell * R;
    field_.PlaceMines(services_.random, services_.secondsSinceMidnight());

    picture_.Clear(clientWidth, clientHeight, client_->palette().color(QPalette::Button));
    using enum BevelStyle;
    picture_.DrawBevel(0, 0, layout::OuterFrameWidth(S), layout::OuterFrameHeight(R), 3, Raised);
    picture_.DrawBevel(layout::kPanelLeft, layout::kPanelTop, layout::PanelWidth(S),
                       layout::kPanelHeight, 2, Sunken);
    picture_.ShowFace(Face::Normal);
    picture_.DrawBevel(layout::kMinesFrameLeft, layout::kCounterFrameTop,
                       layout::kCounterFrameWidth, layout::kCounterFrameHeight, 1, Sunken);
    picture_.DrawBevel(layout::ClockFrameLeft(S), layout::kCounterFrameTop,
                       layout::kCounterFrameWidth, layout::kCounterFrameHeight, 1, Sunken);
    picture_.ShowCounter(CounterIndex::Mines, params.KolMines);
    picture_.ShowCounter(CounterIndex::Clock, 0);
    picture_.DrawBevel(layout::kFieldFrameLeft, layout::kFieldFrameTop, layout::FieldFrameWidth(S),
                       layout::FieldFrameHeight(R), 3, Sunken);
    for (int16_t row = 1; row <= R; ++row) {
        for (int16_t column = 1; column <= S; ++column) {
            picture_.DrawCell(row, column, Tile::Closed);
        }
    }
}

// Each half is taken in twips before the subtraction. A window larger than the screen
// keeps its top-left corner on the available area instead, so that its title bar and
// menu stay within reach.
QPoint frmGame::CentredOnScreen(QSize frame) const {
    const QScreen* screen = this->screen();
    if (!screen) {
        return pos();
    }
    const QRect area = screen->geometry();
    const int screenWidth = area.width() * twips::kPerPixel;
    const int screenHeight = area.height() * twips::kPerPixel;
    const int windowWidth = frame.width() * twips::kPerPixel;
    const int windowHeight = frame.height() * twips::kPerPixel;
    const int left = screenWidth / 2 - windowWidth / 2;
    const int top = screenHeight / 2 - windowHeight / 2;
    const QPoint centred(area.x() + twips::ToPixels(left), area.y() + twips::ToPixels(top));
    return desktop::Reachable(centred, frame, area, screen->availableGeometry());
}

void frmGame::StopClock() {
    services_.clock.SetEnabled(false);
}

void frmGame::NewRecordFlow(int16_t rang, int16_t seconds) {
    // The won field shows while the record dialogs are open.
    picture_.Surface().Flush();
    dialogs::NewRecordFlow(settings_, rang, seconds, this);
}

// ---- Pointer and clock ----

bool frmGame::InField(float x, float y) const {
    const int32_t left = picture_.FieldLeft();
    const int32_t top = picture_.FieldTop();
    return x >= left + 15 && x <= left + FieldWidth_ - 15 && y >= top + 15 &&
           y <= top + FieldHeight_ - 15;
}

bool frmGame::OnFace(float x, float y) const {
    const int32_t left = picture_.FaceX();
    const int32_t top = picture_.FaceY();
    return x >= left && x <= left + layout::kFaceSize && y >= top && y <= top + layout::kFaceSize;
}

std::pair<int16_t, int16_t> frmGame::PointToCell(float x, float y) const {
    const float dx = x - static_cast<float>(picture_.FieldLeft());
    const float dy = y - static_cast<float>(picture_.FieldTop());
    // Nearest, ties to even (the default rounding mode), then the ceiling of k / 240.
    const auto kx = static_cast<int32_t>(std::lrintf(dx));
    const auto ky = static_cast<int32_t>(std::lrintf(dy));
    auto cell = [](int32_t k) {
        return static_cast<int16_t>(k / layout::kCell + (k % layout::kCell > 0 ? 1 : 0));
    };
    return {cell(ky), cell(kx)};
}

void frmGame::MouseDown(Button button, float x, float y) {
    const Canvas::Batch batch(picture_.Surface());
    if (button != Button::Left) {
        if (field_.GameOver() || !InField(x, y)) {
            return;
        }
        const auto [row, column] = PointToCell(x, y);
        field_.CycleMark(row, column);
        return;
    }
    press_.DownX = x;
    press_.DownY = y;
    press_.FaceAtDown = picture_.FaceState();
    if (OnFace(x, y)) {
        picture_.ShowFace(Face::Pressed);
    } else {
        if (field_.GameOver()) {
            return;
        }
        picture_.ShowFace(Face::Surprised);
    }
    if (field_.GameOver() || !InField(x, y)) {
        return;
    }
    const auto [row, column] = PointToCell(x, y);
    if (field_.Cover()(row, column) == CoverState::Closed) {
        picture_.DrawCell(row, column, Tile::OpenedEmpty);
        press_.PressedRow = row;
        press_.PressedCol = column;
    } else {
        press_.PressedRow = 0;
        press_.PressedCol = 0;
    }
}

void frmGame::MouseMove(Button held, float x, float y) {
    if (held != Button::Left) {
        return;
    }
    const Canvas::Batch batch(picture_.Surface());
    if (OnFace(press_.DownX, press_.DownY)) {
        picture_.ShowFace(OnFace(x, y) ? Face::Pressed : press_.FaceAtDown);
    }
    if (field_.GameOver()) {
        return;
    }
    ReleasePressedLook();
    if (!InField(x, y)) {
        return;
    }
    const auto [row, column] = PointToCell(x, y);
    if (field_.Cover()(row, column) != CoverState::Closed) {
        return;
    }
    picture_.DrawCell(row, column, Tile::OpenedEmpty);
    press_.PressedRow = row;
    press_.PressedCol = column;
}

void frmGame::MouseUp(Button button, float x, float y) {
    if (button != Button::Left) {
        return;
    }
    const Canvas::Batch batch(picture_.Surface());
    ReleasePressedLook();
    press_.PressedRow = 0;
    press_.PressedCol = 0;
    if (OnFace(press_.DownX, press_.DownY) && OnFace(x, y)) {
        NewGame();
    } else {
        picture_.ShowFace(press_.FaceAtDown);
    }
    if (field_.GameOver() || !InField(x, y)) {
        return;
    }
    if (!services_.clock.Enabled()) {
        services_.clock.SetEnabled(true);
        Timer1_Timer();
    }
    const auto [row, column] = PointToCell(x, y);
    if (field_.Cover()(row, column) != CoverState::Closed) {
        return;
    }
    field_.OpenCell(row, column);
}

// The remembered cell loses its pressed look, unless a mark has been drawn over it since
// or it belongs to a bigger field than this game's.
void frmGame::ReleasePressedLook() {
    const int16_t row = press_.PressedRow;
    const int16_t column = press_.PressedCol;
    if (row > 0 && row <= field_.SizeY() && column <= field_.SizeX() &&
        field_.Cover()(row, column) == CoverState::Closed) {
        picture_.DrawCell(row, column, Tile::Closed);
    }
}

void frmGame::Timer1_Timer() {
    const Canvas::Batch batch(picture_.Surface());
    picture_.ShowCounter(CounterIndex::Clock,
                         static_cast<int16_t>(picture_.CounterValue(CounterIndex::Clock) + 1));
}

}  // namespace game
